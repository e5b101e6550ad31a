#include "core/driving/folderbehaviours.hpp"

#include <algorithm>
#include <atomic>
#include <exception>
#include <map>
#include <new>
#include <system_error>
#include <thread>

#include "core/common/text.hpp"
#include "core/data/opendatafile.hpp"

namespace ondavia {

FolderBehaviourRow BehavioursOfRecording(const std::string& name, const Recording& recording,
                                         const DrivingSettings& settings,
                                         std::optional<VehicleClass> given) {
    FolderBehaviourRow row;
    row.name = name;
    row.carNo = std::string(Trim(recording.header.carNo));
    row.driverNo = std::string(Trim(recording.header.driverNo));
    row.start = recording.startText;
    row.end = recording.endText;
    const VehicleClass c = ClassOfRecording(recording, settings, given);
    row.figures = FindBehaviours(recording.rows, c, settings.thresholds).figures;
    row.loaded = true;
    return row;
}

namespace {

FolderBehaviourRow FindOne(const ListedFile& file, int pivotYear, const DrivingSettings& settings,
                           std::optional<VehicleClass> given) {
    FolderBehaviourRow row;
    row.name = file.displayName;
    try {
        OpenedFile opened = OpenDataFile(file.path, pivotYear);
        if (!opened.ok()) {
            row.reason = RefusalReason(opened);
            return row;
        }
        row = BehavioursOfRecording(file.displayName, *opened.recording, settings, given);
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

void AddToGroup(BehaviourGroup& group, const DrivingFigures& figures, std::int64_t files) {
    group.files += files;
    group.figures.samples += figures.samples;
    group.figures.speedSum += figures.speedSum;
    group.figures.drivingSeconds += figures.drivingSeconds;
    for (size_t k = 0; k < group.figures.counts.size(); ++k)
        group.figures.counts[k] += figures.counts[k];
}

namespace {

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
        const std::string& key = by == BehaviourGrouping::Driver ? r.driverNo : r.carNo;
        BehaviourGroup& g = groups[key];
        g.key = key;
        AddToGroup(g, r.figures, 1);
    }
    return Ordered(groups);
}

}  // namespace ondavia
