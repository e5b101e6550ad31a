/*
 * Works out driving figures for each file of a folder and sums them per driver or car number.
 * FindFolderBehaviours runs BehavioursOfRecording on every listed file through RunOverFiles with
 * the given worker count. GroupBehaviours sums the loaded rows under each key.
 * MergeBehaviourGroups sums groups that were already built, so separate partial results combine
 * into one list. Both return groups in ascending key order, because they collect them in a
 * std::map.
 */
#include "core/driving/folderbehaviours.hpp"

#include <algorithm>
#include <map>

#include "core/common/text.hpp"
#include "core/data/folderrun.hpp"

namespace ondavia {

FolderBehaviourRow BehavioursOfRecording(const std::string& name, const Recording& recording,
                                         const DrivingSettings& settings,
                                         std::optional<VehicleClass> given) {
    FolderBehaviourRow row;
    row.name = name;
    // The car and driver numbers are trimmed before they become the grouping keys.
    row.carNo = std::string(Trim(recording.header.carNo));
    row.driverNo = std::string(Trim(recording.header.driverNo));
    row.start = recording.startText;
    row.end = recording.endText;
    const VehicleClass c = ClassOfRecording(recording, settings, given);
    // Only the figures are kept; the event list that FindBehaviours returns is discarded here.
    row.figures = FindBehaviours(recording.rows, c, settings.thresholds).figures;
    // GroupBehaviours skips any row whose loaded flag is false.
    row.loaded = true;
    return row;
}

std::vector<FolderBehaviourRow> FindFolderBehaviours(const std::vector<ListedFile>& files,
                                                     int pivotYear, int workers,
                                                     const DrivingSettings& settings,
                                                     std::optional<VehicleClass> given) {
    return RunOverFiles<FolderBehaviourRow>(
        files, pivotYear, workers, [&](const std::string& name, const Recording& recording) {
            return BehavioursOfRecording(name, recording, settings, given);
        });
}

// Adds the samples, speedSum, drivingSeconds and counts, so rates come from the summed distance.
// For example, 50 km with 2 events plus 150 km with 6 events gives 8 per 200 km, a rate of 4.0.
void AddToGroup(BehaviourGroup& group, const DrivingFigures& figures, std::int64_t files) {
    group.files += files;
    group.figures.samples += figures.samples;
    group.figures.speedSum += figures.speedSum;
    group.figures.drivingSeconds += figures.drivingSeconds;
    for (size_t k = 0; k < group.figures.counts.size(); ++k)
        group.figures.counts[k] += figures.counts[k];
}

namespace {

// Moves each group out of the map, which leaves the map's values moved-from. The result follows
// the map's byte-wise key order.
std::vector<BehaviourGroup> Ordered(std::map<std::string, BehaviourGroup>& groups) {
    std::vector<BehaviourGroup> out;
    out.reserve(groups.size());
    for (auto& [key, g] : groups)
        out.push_back(std::move(g));
    return out;
}

}  // namespace

std::vector<BehaviourGroup> MergeBehaviourGroups(const std::vector<BehaviourGroup>& parts) {
    std::map<std::string, BehaviourGroup> groups;
    for (const BehaviourGroup& part : parts) {
        // The first time a key appears, operator[] creates an empty group for it.
        BehaviourGroup& g = groups[part.key];
        g.key = part.key;
        AddToGroup(g, part.figures, part.files);
    }
    return Ordered(groups);
}

std::vector<BehaviourGroup> GroupBehaviours(const std::vector<FolderBehaviourRow>& rows,
                                            BehaviourGrouping by) {
    std::map<std::string, BehaviourGroup> groups;
    for (const FolderBehaviourRow& r : rows) {
        if (!r.loaded) continue;
        // Rows with an empty number all fall into one group under the empty key.
        const std::string& key = by == BehaviourGrouping::Driver ? r.driverNo : r.carNo;
        BehaviourGroup& g = groups[key];
        g.key = key;
        AddToGroup(g, r.figures, 1);
    }
    return Ordered(groups);
}

}  // namespace ondavia
