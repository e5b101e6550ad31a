// The behaviours of every file of a folder: one row per listed file with its
// header's car number and driver code and its figures, and the sums of those
// rows per driver or per car. Files are loaded one at a time per worker
// thread, so memory stays near one recording per worker.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/data/filelist.hpp"
#include "core/data/recording.hpp"
#include "core/driving/behaviours.hpp"

namespace ondavia {

struct FolderBehaviourRow {
    std::string name;     // the file's display name (UTF-8), as listed
    bool loaded = false;  // false: refused, see reason
    std::string reason;   // why the file was refused (UTF-8)
    std::string carNo;    // header texts, UTF-8, blanks around removed
    std::string driverNo;
    std::string start, end;  // "yy-mm-dd hh:nn:ss" of the first and last rows
    DrivingFigures figures;  // figures.vehicleClass is the class used
};

// The row of a loaded recording. name is the file's display name; given
// overrides the class.
FolderBehaviourRow BehavioursOfRecording(const std::string& name, const Recording& recording,
                                         const DrivingSettings& settings,
                                         std::optional<VehicleClass> given);

// Rows come back in the order of files; workers (at least 1) threads share
// the files. given overrides every file's class.
std::vector<FolderBehaviourRow> FindFolderBehaviours(const std::vector<ListedFile>& files,
                                                     int pivotYear, int workers,
                                                     const DrivingSettings& settings,
                                                     std::optional<VehicleClass> given);

enum class BehaviourGrouping { Driver, Vehicle };

struct BehaviourGroup {
    std::string key;         // the driver code or the car number
    std::int64_t files = 0;  // loaded files in the group
    DrivingFigures figures;  // sums; rates over the group's whole distance
};

// Adds a loaded file's figures (files 1) or another group's sums into group.
void AddToGroup(BehaviourGroup& group, const DrivingFigures& figures, std::int64_t files);

// Groups summed per key, ordered by key (byte order): the groups of parts of
// a folder, found apart, merged into those of the whole.
std::vector<BehaviourGroup> MergeBehaviourGroups(const std::vector<BehaviourGroup>& parts);

// The loaded rows summed per driver code or car number, ordered by key
// (byte order). Refused rows belong to no group.
std::vector<BehaviourGroup> GroupBehaviours(const std::vector<FolderBehaviourRow>& rows,
                                            BehaviourGrouping by);

}  // namespace ondavia
