/*
 * Lists the data files of a folder. Each entry must end in .TXT (ASCII case ignored), start with
 * the optional work date and be a regular file; ExamineDataFile then checks its name and its
 * layout. Accepted files go to the returned rows. Files with a valid name but an unknown layout go
 * to leftOut with the reason OpenDataFile gives, and files with a bad name are dropped without a
 * word. Both lists are sorted by name, then by path, and FindFileRow's binary search depends on
 * that order.
 */
#include "core/data/filelist.hpp"

#include <algorithm>

#include "core/common/cp949.hpp"
#include "core/common/fileio.hpp"
#include "core/common/text.hpp"
#include "core/data/filename.hpp"
#include "core/data/layout.hpp"
#include "core/data/opendatafile.hpp"

namespace ondavia {

std::optional<std::string> DiskNameToCp949(const std::string& diskName) {
    // A name that is valid UTF-8 is converted, giving nothing when cp949 cannot hold it; any other
    // name is taken as cp949 bytes already.
    if (IsValidUtf8(diskName)) return Utf8ToCp949(diskName);
    return diskName;
}

std::optional<DataFileName> DataFileNameOf(const std::filesystem::path& path, int pivotYear) {
    auto cp949 = DiskNameToCp949(PathToText(path.filename()));
    if (!cp949) return std::nullopt;
    return CheckDataFileName(*cp949, pivotYear);
}

ListedFile MakeListedFile(const std::filesystem::path& path, const DataFileName& name,
                          FileLayout layout) {
    ListedFile out;
    out.path = path;
    // Drops the last four bytes, the extension that ListDataFiles requires to be .TXT.
    out.name = name.upperName.substr(0, name.upperName.size() - 4);
    out.displayName = Cp949ToUtf8(out.name);
    out.fileMode = layout;
    return out;
}

ListingRefusal ExamineDataFile(const std::filesystem::path& path, int pivotYear, ListedFile& out) {
    auto name = DataFileNameOf(path, pivotYear);
    if (!name) return ListingRefusal::BadName;
    auto layout = DetectLayout(path);
    if (!layout) return ListingRefusal::UnknownLayout;
    out = MakeListedFile(path, *name, *layout);
    return ListingRefusal::None;
}

std::vector<ListedFile> ListDataFiles(const std::filesystem::path& folder,
                                      const std::optional<std::string>& workDate, int pivotYear) {
    std::error_code ignored;
    return ListDataFiles(folder, workDate, pivotYear, ignored);
}

std::vector<ListedFile> ListDataFiles(const std::filesystem::path& folder,
                                      const std::optional<std::string>& workDate, int pivotYear,
                                      std::error_code& ec) {
    std::vector<LeftOutFile> ignored;
    return ListDataFiles(folder, workDate, pivotYear, ec, ignored);
}

namespace {

LeftOutFile LeftOut(const std::filesystem::path& path, const DataFileName& name, int pivotYear) {
    LeftOutFile out;
    out.path = path;
    out.name = name.upperName.substr(0, name.upperName.size() - 4);
    out.displayName = Cp949ToUtf8(out.name);
    // The reason opening it gives, so that every command says the same.
    const OpenedFile opened = OpenDataFile(path, pivotYear);
    // If opening succeeds although DetectLayout refused the file, a fixed message is used instead.
    out.reason = opened.ok() ? std::string("운행기록 파일 형식이 아닙니다") : opened.message;
    if (!opened.detail.empty()) out.reason += " (" + opened.detail + ")";
    return out;
}

}  // namespace

std::vector<ListedFile> ListDataFiles(const std::filesystem::path& folder,
                                      const std::optional<std::string>& workDate, int pivotYear,
                                      std::error_code& ec, std::vector<LeftOutFile>& leftOut) {
    std::vector<ListedFile> rows;
    leftOut.clear();
    ec.clear();
    std::filesystem::directory_iterator it(folder, ec), end;
    // The loop stops at the first directory error and leaves ec set for the caller; the rows
    // gathered so far are still sorted and returned.
    for (; !ec && it != end; it.increment(ec)) {
        std::string diskName = PathToText(it->path().filename());
        if (diskName.size() < 4 || UpperCp949(diskName.substr(diskName.size() - 4)) != ".TXT")
            continue;
        // A byte-for-byte prefix test on the name as found on disk.
        if (workDate && diskName.compare(0, workDate->size(), *workDate) != 0) continue;
        std::error_code typeEc;
        // Run after the cheap name tests; an entry whose type cannot be read is skipped.
        if (!it->is_regular_file(typeEc)) continue;
        ListedFile entry;
        const ListingRefusal refusal = ExamineDataFile(it->path(), pivotYear, entry);
        if (refusal == ListingRefusal::None) {
            rows.push_back(std::move(entry));
        } else if (refusal == ListingRefusal::UnknownLayout) {
            if (auto name = DataFileNameOf(it->path(), pivotYear))
                leftOut.push_back(LeftOut(it->path(), *name, pivotYear));
        }
    }
    auto byName = [](const auto& a, const auto& b) {
        // Equal names are ordered by path, so both lists come out in a fixed order.
        return a.name != b.name ? a.name < b.name : a.path < b.path;
    };
    std::stable_sort(rows.begin(), rows.end(), byName);
    std::stable_sort(leftOut.begin(), leftOut.end(), byName);
    return rows;
}

// A binary search over rows sorted by name with the same byte comparison the sort uses. It returns
// the index of a matching row, any one of them when names repeat, or -1.
int FindFileRow(const std::vector<ListedFile>& rows, std::string_view name) {
    int low = 0, high = static_cast<int>(rows.size()) - 1, result = -1;
    while (low <= high && result == -1) {
        int mid = (low + high) / 2;
        int c = std::string_view(rows[static_cast<size_t>(mid)].name).compare(name);
        if (c == 0)
            result = mid;
        else if (c < 0)
            low = mid + 1;
        else
            high = mid - 1;
    }
    return result;
}

}  // namespace ondavia
