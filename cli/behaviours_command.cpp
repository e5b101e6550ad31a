// ondavia-cli behaviours FILE [--class taxi|bus|truck] [--limit KMH] [--summary]
// The dangerous-driving events of a file as CSV, or its figures as one JSON line.
// ondavia-cli behaviours DIR --all [--date YYYYMMDD] [--by file|driver|vehicle]
//                        [--xlsx OUT.xlsx] [--class taxi|bus|truck] [--limit KMH]
// The figures of every listed file, or their sums per driver or car, as CSV.
#include "cli/behaviours_command.hpp"

#include <cstdlib>
#include <mutex>
#include <optional>

#include "cli/command_table.hpp"
#include "cli/commands.hpp"
#include "core/common/datetime.hpp"
#include "core/common/inifile.hpp"
#include "core/common/settings.hpp"
#include "core/common/text.hpp"
#include "core/driving/behaviours.hpp"
#include "core/driving/folderbehaviours.hpp"
#include "core/output/foldertables.hpp"
#include "core/output/xlsxexport.hpp"

namespace ondavia::cli {

namespace {

// One file per worker: two cores, and memory for two recordings.
constexpr int kFolderWorkers = 2;

// An optional override path guarded by its own mutex, so UseDrivingSettingsFile and
// ViewerSettingsFile may be called from different threads.
struct SettingsFileChoice {
    std::mutex lock;
    std::optional<std::filesystem::path> file;
};
// A function-local static is built on first use, so callers running during start-up still find an
// initialized object, whatever the initialization order across files.
SettingsFileChoice& SettingsFileOverride() {
    static SettingsFileChoice choice;
    return choice;
}

// A path set through UseDrivingSettingsFile wins. Otherwise the per-user path comes from
// XDG_CONFIG_HOME, or from HOME/.config when that is unset or empty. ChooseSettingsFiles then
// picks between that path and the file beside the running program. When neither variable is set,
// user stays an empty path.
std::filesystem::path ViewerSettingsFile() {
    {
        SettingsFileChoice& choice = SettingsFileOverride();
        const std::lock_guard<std::mutex> guard(choice.lock);
        // The path is copied out while the lock is held; the inner block releases the lock before
        // the environment and the file system are read.
        if (choice.file) return *choice.file;
    }
    std::filesystem::path user;
    // NOLINTBEGIN(concurrency-mt-unsafe): read once, nothing sets them
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    // NOLINTEND(concurrency-mt-unsafe)
    if (config && *config)
        user = PathFromText(config) / "Ondavia" / kSettingsFileName;
    else if (home && *home)
        user = PathFromText(home) / ".config" / "Ondavia" / kSettingsFileName;
    std::error_code ec;
    // On Linux, /proc/self/exe links to the running program. When it cannot be read, the program's
    // folder is unknown, and the per-user path is returned as it is, possibly empty.
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return user;
    return ChooseSettingsFiles(self.parent_path() / kSettingsFileName, user).current;
}

// Writes one CSV header line, then one line per event in report order. The time goes through
// EscapeControls and AppendCsvField, so control characters or commas in it stay inside a single
// field.
void AppendEvents(const DrivingReport& report, std::string& out) {
    out += "behaviour,first_row,last_row,time,speed,latitude,longitude\n";
    for (const BehaviourEvent& e : report.events) {
        out += BehaviourId(e.behaviour);
        out += ',' + std::to_string(e.firstRow) + ',' + std::to_string(e.lastRow) + ',';
        AppendCsvField(out, EscapeControls(e.dateTime));
        out += ',' + std::to_string(e.speed) + ',';
        // Without a usable position, both coordinate columns stay empty. The comma added here,
        // after the one already written after the speed, keeps the line at the header's seven
        // columns.
        if (e.positionUsable)
            out += FixedDecimals(e.latitude, 6) + ',' + FixedDecimals(e.longitude, 6);
        else
            out += ',';
        out += '\n';
    }
}

// Writes one JSON object on a single line. RateText is given "null" as its fallback, so a rate it
// cannot give as a number still leaves valid JSON.
void AppendSummary(const DrivingFigures& f, std::string& out) {
    out += "{\"class\":\"";
    out += VehicleClassId(f.vehicleClass);
    out += "\",\"distance_km\":" + FixedDecimals(f.DistanceKm(), 3);
    out += ",\"driving_seconds\":" + std::to_string(f.drivingSeconds);
    out += ",\"events\":" + std::to_string(f.Total());
    out += ",\"per_100km\":" + RateText(f.TotalRate(), "null");
    std::string counts, rates;
    // Walks every behaviour in enum order, filling the counts and rates objects in step with the
    // same keys. Only the first key goes without a leading comma, so a file with no events still
    // lists every behaviour with a count of 0.
    for (int k = 0; k < kBehaviourCount; ++k) {
        const auto b = static_cast<Behaviour>(k);
        const std::string key = std::string(k ? "," : "") + '"' + BehaviourId(b) + "\":";
        counts += key + std::to_string(f.counts[static_cast<size_t>(k)]);
        rates += key + RateText(f.Rate(b), "null");
    }
    out += ",\"counts\":{" + counts + "},\"rates\":{" + rates + "}}\n";
}

// Lists the folder, then finds the figures of every listed file using kFolderWorkers workers.
// WithLeftOut adds rows for the data-file names the listing left out. A listing failure returns
// its code before anything is written to out.
int Folder(const std::string& dir, const std::optional<std::string>& date, const std::string& by,
           const std::optional<std::string>& xlsx, const DrivingSettings& settings,
           std::optional<VehicleClass> given, std::string& out, std::string& err) {
    std::vector<ListedFile> files;
    std::vector<LeftOutFile> leftOut;
    if (int code = ListFolder(dir, date, files, err, &leftOut); code != kOk) return code;
    const std::vector<FolderBehaviourRow> rows =
        WithLeftOut(FindFolderBehaviours(files, CurrentYear(), kFolderWorkers, settings, given),
                    files, leftOut);

    std::vector<std::string> header;
    std::string csv;
    std::vector<std::vector<WorkbookCell>> table;
    bool allLoaded = true;
    // One row per file. A single row with loaded false makes the run end with kRefused, although
    // the CSV is still written.
    if (by == "file") {
        header = BehaviourFileColumns();
        for (const FolderBehaviourRow& r : rows) {
            allLoaded = allLoaded && r.loaded;
            std::vector<WorkbookCell> cells;
            AppendBehaviourFileRow(r, csv, &cells);
            table.push_back(std::move(cells));
        }
    } else {
        // Any value other than "driver" means vehicle. Behaviours has already refused anything
        // except file, driver and vehicle.
        const BehaviourGrouping grouping =
            by == "driver" ? BehaviourGrouping::Driver : BehaviourGrouping::Vehicle;
        header = BehaviourGroupColumns(grouping);
        for (const BehaviourGroup& g : GroupBehaviours(rows, grouping)) {
            std::vector<WorkbookCell> cells;
            AppendBehaviourGroupRow(g, csv, &cells);
            table.push_back(std::move(cells));
        }
        // A file that did not load cannot be summed into a group. Each such file gets its own
        // refused row after the groups, built with the header's column count.
        for (const FolderBehaviourRow& r : rows) {
            if (r.loaded) continue;
            allLoaded = false;
            std::vector<WorkbookCell> cells;
            AppendBehaviourRefusedRow(r, header.size(), csv, &cells);
            table.push_back(std::move(cells));
        }
    }
    // The rows were appended to csv first; the header line chosen above goes in front of them
    // here.
    csv = CsvHeaderLine(header) + csv;
    return FinishFolderTable(csv, xlsx, "behaviours", header, table, allLoaded, out, err);
}

// Every option is checked before the settings file or any data file is read, so a usage error
// touches no file. The order is: parse, operand count, option combinations, --by, an empty --xlsx,
// --class, then --limit.
int Behaviours(const std::vector<std::string>& words, std::string& out, std::string& err) {
    const std::optional<Arguments> args = ParseArguments(words,
                                                         {{"--class", true},
                                                          {"--limit", true},
                                                          {"--date", true},
                                                          {"--by", true},
                                                          {"--xlsx", true},
                                                          {"--all", false},
                                                          {"--summary", false}},
                                                         err);
    if (!args) return kUsage;
    const bool all = args->Flag("--all"), summary = args->Flag("--summary");
    const std::optional<std::string> cls = args->Value("--class"), limit = args->Value("--limit"),
                                     date = args->Value("--date"), by = args->Value("--by"),
                                     xlsx = args->Value("--xlsx");
    // The message for a missing operand names DIR or FILE, depending on --all.
    if (!ExpectOperands(*args, 1, all ? "DIR" : "FILE", err)) return kUsage;
    const std::string& target = args->operands[0];
    if (all && summary) return UsageError(err, "--summary 은(는) --all 과 함께 쓸 수 없습니다");
    // When several folder-only options are given without --all, the message names the first in the
    // order --date, --by, --xlsx.
    if (!all && (date || by || xlsx))
        return UsageError(err, std::string(date ? "--date"
                                           : by ? "--by"
                                                : "--xlsx") +
                                   " 은(는) --all 과 함께만 쓸 수 있습니다");
    if (by && *by != "file" && *by != "driver" && *by != "vehicle")
        return UsageError(err, "--by 는 file, driver, vehicle 중 하나여야 합니다");
    if (xlsx && xlsx->empty()) return UsageError(err, "옵션 --xlsx 에 값이 없습니다");
    std::optional<VehicleClass> given;
    if (cls) {
        // Only the three listed words reach VehicleClassFromText. Any other text leaves given
        // empty and is a usage error.
        if (*cls == "taxi" || *cls == "bus" || *cls == "truck") given = VehicleClassFromText(*cls);
        if (!given) return UsageError(err, "--class 는 taxi, bus, truck 중 하나여야 합니다");
    }
    // The accepted range for --limit comes from the threshold table's SpeedLimit entry, so the
    // option and the settings file share the same bounds.
    const ThresholdKey& limitKey = ThresholdTable()[static_cast<size_t>(Threshold::SpeedLimit)];
    std::optional<int> limitValue;
    if (limit) {
        limitValue = ReadNumberOption("--limit", *limit, static_cast<int>(limitKey.min),
                                      static_cast<int>(limitKey.max), err);
        if (!limitValue) return kUsage;
    }

    std::vector<std::string> problems;
    // Problems found while reading the settings are written to err one per line, but the command
    // goes on. A --limit value then replaces the file's speed limit.
    DrivingSettings settings = ReadDrivingSettings(LoadIniFile(ViewerSettingsFile()), &problems);
    for (const std::string& p : problems)
        err += p + "\n";
    if (limitValue) settings.thresholds.Set(Threshold::SpeedLimit, *limitValue);

    // --by defaults to one row per file.
    if (all) return Folder(target, date, by.value_or("file"), xlsx, settings, given, out, err);

    // OpenFile has already written the reason for the refusal to err.
    std::optional<Recording> rec = OpenFile(target, err);
    if (!rec) return kRefused;
    const DrivingReport report =
        FindBehaviours(rec->rows, ClassOfRecording(*rec, settings, given), settings.thresholds);
    if (summary)
        AppendSummary(report.figures, out);
    else
        AppendEvents(report, out);
    return kOk;
}

const CommandRegistration kRegistration("behaviours", Behaviours);

}  // namespace

void UseDrivingSettingsFile(std::optional<std::filesystem::path> file) {
    SettingsFileChoice& choice = SettingsFileOverride();
    const std::lock_guard<std::mutex> guard(choice.lock);
    choice.file = std::move(file);
}

}  // namespace ondavia::cli
