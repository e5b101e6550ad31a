/*
 * Builds one folder-check row per recording by running every check with the search window's
 * starting options and keeping only each check's hit count.
 */
#include "core/search/foldercheck.hpp"

#include "core/data/folderrun.hpp"

namespace ondavia {

SearchOptions DefaultSearchOptions(SearchKind kind) {
    SearchOptions options;
    options.stateChoice = 4;
    // Only the band checks read reference, so 2000 goes to the RPM band and 100 to every other
    // kind, including the speed band.
    options.reference = kind == SearchKind::RpmBand ? "2000" : "100";
    return options;
}

FolderCheckRow CheckRecording(const std::string& name, const Recording& recording) {
    FolderCheckRow row;
    row.name = name;
    const GridRows& rows = recording.rows;
    row.records = static_cast<std::int64_t>(rows.size());
    // Kinds are numbered 1 to 10, so hit slot k-1 holds kind k.
    for (int k = 1; k <= kSearchKindCount; ++k) {
        const auto kind = static_cast<SearchKind>(k);
        row.hits[static_cast<size_t>(k - 1)] = static_cast<std::int64_t>(
            RunSearch(rows, kind, DefaultSearchOptions(kind)).hits.size());
    }
    row.loaded = true;
    return row;
}

std::vector<FolderCheckRow> CheckFiles(const std::vector<ListedFile>& files, int pivotYear,
                                       int workers) {
    return RunOverFiles<FolderCheckRow>(files, pivotYear, workers, CheckRecording);
}

}  // namespace ondavia
