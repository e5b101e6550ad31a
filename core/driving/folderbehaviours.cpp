#include "folderbehaviours.hpp"

#include <algorithm>
#include <atomic>
#include <exception>
#include <map>
#include <new>
#include <system_error>
#include <thread>

#include "common/text.hpp"
#include "data/opendatafile.hpp"

namespace ondavia {

namespace {

FolderBehaviourRow FindOne(const ListedFile& file, int pivotYear, const DrivingSettings& settings,
                           std::optional<VehicleClass> given) {
    FolderBehaviourRow row;
    row.name = file.displayName;
    try {
        OpenedFile opened = OpenDataFile(file.path, pivotYear);
        if (!opened.ok()) {
            row.reason = opened.message;
            if (!opened.detail.empty()) row.reason += " (" + opened.detail + ")";
            return row;
        }
        const Recording& rec = *opened.recording;
        row.carNo = std::string(Trim(rec.header.carNo));
        row.driverNo = std::string(Trim(rec.header.driverNo));
        row.start = rec.startText;
        row.end = rec.endText;
        const VehicleClass c = ClassOfRecording(rec, settings, given);
        row.figures = FindBehaviours(rec.rows, c, settings.thresholds).figures;
        row.loaded = true;
    } catch (const std::bad_alloc&) {
        row = FolderBehaviourRow{};
        row.name = file.displayName;
        row.reason = "메모리가 부족합니다";
    } catch (const std::exception& e) {
        row = FolderBehaviourRow{};
        row.name = file.displayName;
        row.reason = e.what();
    }
    return row;
}

}  // namespace

std::vector<FolderBehaviourRow> FindFolderBehaviours(const std::vector<ListedFile>& files,
                                                     int pivotYear, int workers,
                                                     const DrivingSettings& settings,
                                                     std::optional<VehicleClass> given) {
    std::vector<FolderBehaviourRow> out(files.size());
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i = next++; i < files.size(); i = next++)
            out[i] = FindOne(files[i], pivotYear, settings, given);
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

std::vector<BehaviourGroup> GroupBehaviours(const std::vector<FolderBehaviourRow>& rows,
                                            BehaviourGrouping by) {
    std::map<std::string, BehaviourGroup> groups;
    for (const FolderBehaviourRow& r : rows) {
        if (!r.loaded) continue;
        const std::string& key = by == BehaviourGrouping::Driver ? r.driverNo : r.carNo;
        BehaviourGroup& g = groups[key];
        g.key = key;
        ++g.files;
        g.figures.samples += r.figures.samples;
        g.figures.speedSum += r.figures.speedSum;
        g.figures.drivingSeconds += r.figures.drivingSeconds;
        for (size_t k = 0; k < g.figures.counts.size(); ++k)
            g.figures.counts[k] += r.figures.counts[k];
    }
    std::vector<BehaviourGroup> out;
    out.reserve(groups.size());
    for (auto& [key, g] : groups)
        out.push_back(std::move(g));
    return out;
}

}  // namespace ondavia
