// A folder run: each listed file opened as the viewer opens it and turned
// into one row, on a few worker threads sharing the files. A file that is
// refused, or that the row cannot be made of (no memory left), is a row with
// its name and reason instead of a failed run.
#pragma once

#include <algorithm>
#include <atomic>
#include <exception>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "core/data/filelist.hpp"
#include "core/data/opendatafile.hpp"

namespace ondavia {

// The row of one listed file: ofRecording(name, recording) for a file that
// loads, refused(name, reason) for one that is refused or whose row cannot be
// made (no memory left).
template <class OfRecording, class Refused>
auto RowOfFile(const ListedFile& file, int pivotYear, const OfRecording& ofRecording,
               const Refused& refused) -> decltype(refused(file.displayName, std::string())) {
    try {
        OpenedFile opened = OpenDataFile(file.path, pivotYear);
        if (!opened.ok()) return refused(file.displayName, RefusalReason(opened));
        return ofRecording(file.displayName, *opened.recording);
    } catch (const std::bad_alloc&) {
        return refused(file.displayName, "메모리가 부족합니다");
    } catch (const std::exception& e) {
        return refused(file.displayName, e.what());
    }
}

// Row: has `name` and `reason`, default-constructible. ofRecording(name,
// recording) makes the row of a loaded file. Rows come back in the order of
// files; workers (at least 1) threads share them.
template <class Row, class OfRecording>
std::vector<Row> RunOverFiles(const std::vector<ListedFile>& files, int pivotYear, int workers,
                              const OfRecording& ofRecording) {
    auto refused = [](const std::string& name, const std::string& reason) {
        Row row;
        row.name = name;
        row.reason = reason;
        return row;
    };
    std::vector<Row> out(files.size());
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i = next++; i < files.size(); i = next++)
            out[i] = RowOfFile(files[i], pivotYear, ofRecording, refused);
    };
    const int threads = std::clamp(workers, 1, static_cast<int>(std::max<size_t>(files.size(), 1)));
    std::vector<std::thread> pool;
    try {
        for (int t = 1; t < threads; ++t)
            pool.emplace_back(work);
    } catch (const std::system_error&) {
        // Fewer threads than asked: the ones running (and this one) do it all.
    }
    work();
    for (std::thread& t : pool)
        t.join();
    return out;
}

}  // namespace ondavia
