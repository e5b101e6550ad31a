// The core library as the Python module `ondavia` (its compiled part,
// `ondavia._ondavia`): opening a data file as the viewer does, the header
// texts, the grid columns as NumPy arrays, the record checks, the behaviours,
// and the folder tables a fleet run is made of. Every rule stays in the core;
// this file only converts. The GIL is released while files are read and
// searched, so the threads of one process run in parallel.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/common/cp949.hpp"
#include "core/common/datetime.hpp"
#include "core/common/fileio.hpp"
#include "core/common/inifile.hpp"
#include "core/common/text.hpp"
#include "core/data/filelist.hpp"
#include "core/data/gridformat.hpp"
#include "core/data/layout.hpp"
#include "core/data/opendatafile.hpp"
#include "core/driving/behaviours.hpp"
#include "core/driving/folderbehaviours.hpp"
#include "core/output/foldertables.hpp"
#include "core/search/foldercheck.hpp"
#include "core/search/recordsearch.hpp"

namespace py = pybind11;
using namespace pybind11::literals;

namespace ondavia::python {

namespace {

// ondavia.OpenError, made when the module is loaded.
PyObject* gOpenError = nullptr;

// Maps each refusal to the short id that ondavia.OpenError's refusal attribute carries; these are
// the same names the exception's docstring lists. The return after the switch covers a value
// outside the enumerators and reports it as load_failed.
const char* RefusalId(OpenRefusal r) {
    switch (r) {
        case OpenRefusal::None:
            return "none";
        case OpenRefusal::NotFound:
            return "not_found";
        case OpenRefusal::NotRegularFile:
            return "not_regular_file";
        case OpenRefusal::Unreadable:
            return "unreadable";
        case OpenRefusal::BadName:
            return "bad_name";
        case OpenRefusal::UnknownLayout:
            return "unknown_layout";
        case OpenRefusal::TooLarge:
            return "too_large";
        case OpenRefusal::LoadFailed:
            return "load_failed";
    }
    return "load_failed";
}

// A text of the core (UTF-8 as a rule) as str; bytes that are not UTF-8
// are kept, as the file system's names are, by surrogate escapes.
py::str Text(std::string_view s) {
    PyObject* o =
        PyUnicode_DecodeUTF8(s.data(), static_cast<Py_ssize_t>(s.size()), "surrogateescape");
    // A null result means Python already has an exception set; error_already_set carries it out
    // unchanged.
    if (!o) throw py::error_already_set();
    // PyUnicode_DecodeUTF8 returns a new reference, so it is stolen rather than borrowed.
    // Borrowing it would leave one reference that is never released.
    return py::reinterpret_steal<py::str>(o);
}

// Copies the bytes unchanged into a Python bytes object, with no decoding. Paths and CSV text use
// it so that they reach Python exactly as the core wrote them.
py::bytes Bytes(std::string_view s) { return {s.data(), s.size()}; }

// Raises ondavia.OpenError with the refusal's message; its refusal and
// detail attributes say more.
[[noreturn]] void Raise(const OpenedFile& opened) {
    // Calls the exception class with the message to make an instance, so the refusal and detail
    // attributes can be set on that instance before it is raised.
    py::object error = py::reinterpret_borrow<py::object>(gOpenError)(Text(opened.message));
    error.attr("refusal") = RefusalId(opened.refusal);
    error.attr("detail") = Text(opened.detail);
    // The exception is set on the Python side first and then error_already_set is thrown. pybind11
    // then passes this instance through instead of translating a C++ exception of its own.
    PyErr_SetObject(gOpenError, error.ptr());
    throw py::error_already_set();
}

// A missing argument gives nullopt, which leaves the vehicle class to the core's choice from the
// recording. Text the core does not recognise raises ValueError.
std::optional<VehicleClass> ClassFromArgument(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    std::optional<VehicleClass> c = VehicleClassFromText(*text);
    if (!c) throw py::value_error("vehicle class is one of taxi, bus, truck: " + *text);
    return c;
}

// The thresholds a run uses: the defaults, or [DRIVING] of a settings file;
// limit replaces the speed limit. Problems in the file are returned as lines.
DrivingSettings SettingsFromArguments(const std::optional<std::string>& settingsFile,
                                      std::optional<int> limit,
                                      std::vector<std::string>* problems) {
    // A default-constructed DrivingSettings holds the defaults. The settings file, when one is
    // given, replaces them as a whole.
    DrivingSettings settings;
    // The problems pointer is passed straight through; Behaviours passes null and TabulateBatch
    // passes a vector it returns.
    if (settingsFile)
        settings = ReadDrivingSettings(LoadIniFile(PathFromText(*settingsFile)), problems);
    if (limit) {
        // The allowed bounds come from the threshold table's entry for the speed limit, so this
        // check and the settings file use the same range.
        const ThresholdKey& key = ThresholdTable()[static_cast<size_t>(Threshold::SpeedLimit)];
        // The check runs before anything is set. A limit one below min or one above max raises
        // ValueError and leaves the settings untouched.
        if (*limit < key.min || *limit > key.max)
            throw py::value_error("speed limit out of range " + std::to_string(key.min) + ".." +
                                  std::to_string(key.max));
        // Applied after the file is read, so an explicit limit overrides the file's own speed
        // limit.
        settings.thresholds.Set(Threshold::SpeedLimit, *limit);
    }
    return settings;
}

// One opened data file.
class PyRecording {
  public:
    // Takes the recording by move, so each PyRecording owns its rows for as long as the Python
    // object lives.
    explicit PyRecording(Recording r) : rec_(std::move(r)) {}

    const Recording& recording() const { return rec_; }

    // Returns the six header texts under snake_case keys, each decoded with surrogate escapes.
    py::dict Header() const {
        const HeaderTexts& h = rec_.header;
        return py::dict("model"_a = Text(h.model), "car_body"_a = Text(h.carBody),
                        "car_kind"_a = Text(h.carKind), "car_no"_a = Text(h.carNo),
                        "business_no"_a = Text(h.businessNo), "driver_no"_a = Text(h.driverNo));
    }

    // One grid column: float64 for the number columns, str for the texts.
    py::array Column(int column) const {
        // An out-of-range index raises IndexError, with the valid range in the message.
        if (column < 0 || column >= kGridColumnCount)
            throw py::index_error("grid column 0.." + std::to_string(kGridColumnCount - 1));
        // The column's kind decides the path: Number cells become a float64 array built without
        // the GIL, and every other kind becomes a NumPy str array.
        const GridCellKind kind = GridColumnTraitsOf(column).kind;
        const size_t n = rec_.rows.size();
        // One scratch buffer is reused for every cell. WriteGridValue's return value is used as
        // the length of the text written into it.
        char buf[kGridCellCapacity];
        if (kind == GridCellKind::Number) {
            // The array is allocated while the GIL is held; the loop below then writes only to its
            // raw memory, which needs no Python calls.
            py::array_t<double> values(static_cast<py::ssize_t>(n));
            double* out = values.mutable_data();
            // Failures are only recorded during the loop, because the GIL is released there. The
            // ValueError is raised after the block ends and the GIL is back.
            bool readable = true;
            {
                py::gil_scoped_release unlocked;
                for (size_t i = 0; i < n; ++i) {
                    // An empty cell (an extended field of a file without
                    // them) is NaN.
                    const std::string_view text(buf, WriteGridValue(rec_.rows[i], column, buf));
                    const std::optional<double> v =
                        text.empty() ? std::optional<double>(std::nan("")) : ReadReal(text);
                    readable = readable && v.has_value();
                    // 0.0 fills a failed cell, but the array is never returned when any cell
                    // failed.
                    out[i] = v.value_or(0.0);
                }
            }
            if (!readable) throw py::value_error("grid column holds a value that is not a number");
            return values;
        }
        // Text cells keep the GIL for the whole loop, since each row makes a Python str.
        py::list texts(n);
        for (size_t i = 0; i < n; ++i) {
            std::string_view v(buf, WriteGridValue(rec_.rows[i], column, buf));
            // FileText cells hold the file's CP949 bytes and are converted to UTF-8 before
            // decoding. The other text kinds are passed to Text as they are.
            texts[i] = kind == GridCellKind::FileText ? Text(Cp949ToUtf8(v)) : Text(v);
        }
        // numpy.array with dtype str builds a fixed-width unicode array, as wide as the longest
        // text in the column.
        return py::module_::import("numpy").attr("array")(texts, "dtype"_a = "str");
    }

    // Builds every column in turn, keyed by its caption. A Number column that fails to read
    // raises, and no dict is returned.
    py::dict Columns() const {
        py::dict columns;
        for (int c = 0; c < kGridColumnCount; ++c)
            columns[Text(kGridCaptions[c])] = Column(c);
        return columns;
    }

    // The records one check counts (the grid rows it moves to).
    py::array_t<std::uint32_t> Search(int kindNumber, std::optional<int> state,
                                      std::optional<int> reference) const {
        // Check numbers start at 1 and are cast straight to SearchKind. Check n is therefore the
        // enumerator whose value is n.
        if (kindNumber < 1 || kindNumber > kSearchKindCount)
            throw py::value_error("check number 1.." + std::to_string(kSearchKindCount));
        const auto kind = static_cast<SearchKind>(kindNumber);
        // Starts from the search window's defaults for this check. The state choice and the
        // reference replace them only when they are given.
        SearchOptions options = DefaultSearchOptions(kind);
        if (state) {
            if (*state < 0 || *state > 5) throw py::value_error("state choice 0..5");
            options.stateChoice = *state;
        }
        if (reference) {
            if (*reference < 0 || *reference > 9999) throw py::value_error("reference 0..9999");
            // The reference is stored as decimal text; for example, 120 becomes "120".
            options.reference = std::to_string(*reference);
        }
        SearchRun run;
        {
            py::gil_scoped_release unlocked;
            // The search runs over the rows without the GIL; only the C++ SearchRun is touched.
            run = RunSearch(rec_.rows, kind, options);
        }
        py::array_t<std::uint32_t> hits(static_cast<py::ssize_t>(run.hits.size()));
        std::uint32_t* out = hits.mutable_data();
        for (size_t i = 0; i < run.hits.size(); ++i)
            out[i] = run.hits[i].record;
        return hits;
    }

    // Element k-1 of the list holds check k's records, each found with that check's defaults.
    py::list Checks() const {
        py::list all;
        for (int k = 1; k <= kSearchKindCount; ++k)
            all.append(Search(k, std::nullopt, std::nullopt));
        return all;
    }

    py::dict Behaviours(const std::optional<std::string>& vehicleClass,
                        const std::optional<std::string>& settingsFile,
                        std::optional<int> limit) const {
        // The settings are read and the class argument is checked before any search. A bad
        // argument raises ValueError before FindBehaviours runs.
        const DrivingSettings settings = SettingsFromArguments(settingsFile, limit, nullptr);
        const std::optional<VehicleClass> given = ClassFromArgument(vehicleClass);
        DrivingReport report;
        {
            py::gil_scoped_release unlocked;
            // ClassOfRecording settles the class from the recording, the settings and the given
            // class. The thresholds then come from the settings alone.
            report = FindBehaviours(rec_.rows, ClassOfRecording(rec_, settings, given),
                                    settings.thresholds);
        }
        py::list events;
        for (const BehaviourEvent& e : report.events) {
            // An event whose position is not usable gets None for latitude and longitude rather
            // than a number.
            py::object none = py::none();
            events.append(py::dict(
                "behaviour"_a = BehaviourId(e.behaviour), "first_row"_a = e.firstRow,
                "last_row"_a = e.lastRow, "time"_a = Text(e.dateTime), "speed"_a = e.speed,
                "latitude"_a = e.positionUsable ? py::object(py::float_(e.latitude)) : none,
                "longitude"_a = e.positionUsable ? py::object(py::float_(e.longitude)) : none));
        }
        const DrivingFigures& f = report.figures;
        py::dict counts, rates;
        // Fills counts and rates for every behaviour in enum order, keyed by its id. A rate the
        // core cannot give, shown by nullopt, becomes None.
        for (int k = 0; k < kBehaviourCount; ++k) {
            const auto b = static_cast<Behaviour>(k);
            counts[BehaviourId(b)] = f.counts[static_cast<size_t>(k)];
            const std::optional<double> rate = f.Rate(b);
            rates[BehaviourId(b)] = rate ? py::object(py::float_(*rate)) : py::none();
        }
        // The overall rate per 100 km follows the same rule: None when TotalRate gives nullopt.
        const std::optional<double> total = f.TotalRate();
        py::dict figures("class"_a = VehicleClassId(f.vehicleClass),
                         "distance_km"_a = f.DistanceKm(), "driving_seconds"_a = f.drivingSeconds,
                         "events"_a = f.Total(),
                         "per_100km"_a = total ? py::object(py::float_(*total)) : py::none(),
                         "counts"_a = counts, "rates"_a = rates);
        // The result has two keys: 'events', a list of one dict per event, and 'figures', the
        // totals together with the per-behaviour counts and rates.
        return py::dict("events"_a = events, "figures"_a = figures);
    }

  private:
    Recording rec_;
};

// A refused file raises OpenError. Otherwise the recording is moved out of the OpenedFile into the
// Python object.
PyRecording Opened(OpenedFile opened) {
    if (!opened.ok()) Raise(opened);
    return PyRecording(std::move(*opened.recording));
}

// Without a pivot year, the current year is passed to the core.
PyRecording OpenPath(const std::string& path, std::optional<int> pivotYear) {
    OpenedFile opened;
    {
        py::gil_scoped_release unlocked;
        // The whole open, including reading the file, runs without the GIL.
        opened = OpenDataFile(PathFromText(path), pivotYear.value_or(CurrentYear()));
    }
    return Opened(std::move(opened));
}

PyRecording OpenBytes(const py::bytes& data, const std::string& name,
                      std::optional<int> pivotYear) {
    // PyBytes_AsStringAndSize gives a pointer into the bytes object's own buffer, without copying.
    // It fails, with a Python error set, when data is not bytes.
    char* buffer = nullptr;
    Py_ssize_t size = 0;
    if (PyBytes_AsStringAndSize(data.ptr(), &buffer, &size) != 0) throw py::error_already_set();
    OpenedFile opened;
    {
        // The bytes object is held by the caller for the whole call.
        py::gil_scoped_release unlocked;
        // The view points into the caller's bytes object. The name is given as the path, so the
        // rules that depend on the file name apply as they do for open.
        opened = OpenDataBytes(std::string_view(buffer, static_cast<size_t>(size)),
                               PathFromText(name), pivotYear.value_or(CurrentYear()));
    }
    return Opened(std::move(opened));
}

// ---- the folder tables ----

// A file of a fleet run: its path (bytes, as on disk), its display name, and
// the reason the file list leaves it out (None when listed).
using Entry = std::tuple<py::bytes, py::str, std::optional<std::string>>;

// A copy of one batch entry in plain C++ strings, so that the batch can be worked through without
// the GIL.
struct PlainEntry {
    std::string path;
    std::string name;
    std::optional<std::string> reason;
};

// The path goes out as bytes, exactly as PathToText writes it. The display name becomes str.
Entry ToEntry(const std::filesystem::path& path, const std::string& displayName,
              const std::optional<std::string>& reason) {
    return {Bytes(PathToText(path)), Text(displayName), reason};
}

// The files the file list shows for a folder and the ones it leaves out, in
// the list's order. only, when given, keeps the files whose names
// (bytes, no folder) are in it: a pattern's matches.
std::vector<Entry> ListFolder(const std::string& folder, const std::optional<std::string>& date,
                              std::optional<int> pivotYear,
                              const std::optional<std::set<std::string>>& only) {
    const std::filesystem::path dir = PathFromText(folder);
    // An index of size_t(-1) marks a row for a left-out file. Any other index points into files.
    struct Placeholder {
        std::string name;
        std::string reason;
        size_t index = static_cast<size_t>(-1);
    };
    std::vector<ListedFile> files;
    std::vector<LeftOutFile> leftOut;
    std::error_code ec;
    bool isFolder = false;
    {
        py::gil_scoped_release unlocked;
        // The error_code overload does not throw. The same ec then collects any error from
        // ListDataFiles.
        isFolder = std::filesystem::is_directory(dir, ec);
        if (isFolder)
            files = ListDataFiles(dir, date, pivotYear.value_or(CurrentYear()), ec, leftOut);
    }
    // A path that is not a folder raises FileNotFoundError. The message carries the folder with
    // its control characters escaped.
    if (!isFolder) {
        PyErr_SetObject(PyExc_FileNotFoundError,
                        Text("폴더를 찾을 수 없습니다: " + EscapeControls(folder)).ptr());
        throw py::error_already_set();
    }
    // An error while listing raises OSError, with the system's message appended in parentheses.
    if (ec) {
        PyErr_SetObject(PyExc_OSError, Text("폴더를 읽을 수 없습니다: " + EscapeControls(folder) +
                                            " (" + ec.message() + ")")
                                           .ptr());
        throw py::error_already_set();
    }
    // Listed placeholders carry only their index. WithLeftOut fills in the rows for the left-out
    // files.
    std::vector<Placeholder> listed(files.size());
    for (size_t i = 0; i < files.size(); ++i)
        listed[i].index = i;
    // The left-out files take their places among the listed ones as in the
    // command line's folder runs.
    const std::vector<Placeholder> order = WithLeftOut(std::move(listed), files, leftOut);
    std::vector<Entry> entries;
    size_t left = 0;
    for (const Placeholder& p : order) {
        // A listed file: the only filter compares the bare file name's bytes against the given
        // set.
        if (p.index != static_cast<size_t>(-1)) {
            const ListedFile& f = files[p.index];
            if (!only || only->count(PathToText(f.path.filename())))
                entries.push_back(ToEntry(f.path, f.displayName, std::nullopt));
            continue;
        }
        // Left-out rows come in their own list's order, which is the merged one's.
        if (left >= leftOut.size() || leftOut[left].displayName != p.name)
            throw std::logic_error("left-out files out of the list's order");
        // The left counter moves on even when the only filter drops the file, so the matching
        // stays aligned.
        const LeftOutFile& f = leftOut[left++];
        if (!only || only->count(PathToText(f.path.filename())))
            entries.push_back(ToEntry(f.path, f.displayName, f.reason));
    }
    return entries;
}

// A batch's share of the roll-ups: (key, files, samples, Σ v, driving
// seconds, counts), plain data that travels between processes.
using GroupPart = std::tuple<py::bytes, std::int64_t, std::int64_t, std::int64_t, std::int64_t,
                             std::vector<std::int64_t>>;

// Flattens a group into a tuple of plain values, copying the counts into a vector. This lets the
// tuple be pickled between processes.
GroupPart ToPart(const BehaviourGroup& g) {
    const DrivingFigures& f = g.figures;
    return {Bytes(g.key),     g.files,
            f.samples,        f.speedSum,
            f.drivingSeconds, std::vector<std::int64_t>(f.counts.begin(), f.counts.end())};
}

// The inverse of ToPart. The bytes key is copied into a std::string.
BehaviourGroup FromPart(const GroupPart& part) {
    BehaviourGroup g;
    g.key = std::string(std::get<0>(part));
    g.files = std::get<1>(part);
    g.figures.samples = std::get<2>(part);
    g.figures.speedSum = std::get<3>(part);
    g.figures.drivingSeconds = std::get<4>(part);
    const std::vector<std::int64_t>& counts = std::get<5>(part);
    // A part must hold exactly one count per behaviour; a vector of any other length raises
    // ValueError before the copy.
    if (counts.size() != g.figures.counts.size())
        throw py::value_error("a roll-up part holds " + std::to_string(counts.size()) +
                              " counts, not " + std::to_string(g.figures.counts.size()));
    std::copy(counts.begin(), counts.end(), g.figures.counts.begin());
    return g;
}

// The rows of a batch of files in the folder tables, each file loaded once,
// one at a time. Returns the check table's rows, the behaviour table's rows,
// the refused rows of the roll-up tables (CSV bytes), the problems of the
// settings file, and the batch's roll-ups per driver and per car.
py::tuple TabulateBatch(
    const std::vector<std::tuple<py::bytes, py::str, std::optional<std::string>>>& batch,
    std::optional<int> pivotYear, const std::optional<std::string>& vehicleClass,
    const std::optional<std::string>& settingsFile, std::optional<int> limit) {
    std::vector<std::string> problems;
    // Problems in the settings file are collected here and returned to the caller. The
    // per-recording Behaviours call discards them.
    const DrivingSettings settings = SettingsFromArguments(settingsFile, limit, &problems);
    const std::optional<VehicleClass> given = ClassFromArgument(vehicleClass);
    std::vector<PlainEntry> plain;
    plain.reserve(batch.size());
    // The Python objects are converted while the GIL is still held; the loop below then uses only
    // PlainEntry.
    for (const auto& [path, name, reason] : batch)
        plain.push_back({std::string(path), py::cast<std::string>(name), reason});
    // The pivot year is settled once, so every file in the batch uses the same one.
    const int pivot = pivotYear.value_or(CurrentYear());

    std::string checks, behaviours, refused;
    std::vector<BehaviourGroup> drivers, vehicles;
    {
        py::gil_scoped_release unlocked;
        std::vector<FolderBehaviourRow> rows;
        rows.reserve(plain.size());
        // The number of per-driver group columns is passed on to AppendBehaviourRefusedRow for
        // every refused row.
        const size_t groupColumns = BehaviourGroupColumns(BehaviourGrouping::Driver).size();
        for (const PlainEntry& e : plain) {
            FileTables t;
            // An entry the file list left out is not opened; its rows come from the stored reason.
            if (e.reason) {
                t = RefusedTables(e.name, *e.reason);
            } else {
                ListedFile file;
                file.path = PathFromText(e.path);
                file.displayName = e.name;
                // TabulateFile loads the file once and produces both the check row and the
                // behaviour row from that one load.
                t = TabulateFile(file, pivot, settings, given);
            }
            // Every entry adds one check row and one behaviour row. A refused roll-up row is added
            // only when the file did not load.
            AppendFolderCheckRow(t.check, checks);
            AppendBehaviourFileRow(t.behaviours, behaviours);
            if (!t.behaviours.loaded)
                AppendBehaviourRefusedRow(t.behaviours, groupColumns, refused);
            // t.behaviours is moved only after the appends above have read it.
            rows.push_back(std::move(t.behaviours));
        }
        // The groups cover this batch alone. MergeParts and RollUpRows combine parts across
        // batches.
        drivers = GroupBehaviours(rows, BehaviourGrouping::Driver);
        vehicles = GroupBehaviours(rows, BehaviourGrouping::Vehicle);
    }
    std::vector<GroupPart> driverParts, vehicleParts;
    for (const BehaviourGroup& g : drivers)
        driverParts.push_back(ToPart(g));
    for (const BehaviourGroup& g : vehicles)
        vehicleParts.push_back(ToPart(g));
    py::list problemTexts;
    for (const std::string& p : problems)
        problemTexts.append(Text(p));
    // The tuple's order is the check CSV, the behaviour CSV, the refused CSV, the problems, then
    // the driver parts and the vehicle parts.
    return py::make_tuple(Bytes(checks), Bytes(behaviours), Bytes(refused), problemTexts,
                          driverParts, vehicleParts);
}

// The parts merged into one part per key: what a run keeps between batches.
std::vector<GroupPart> MergeParts(const std::vector<GroupPart>& parts) {
    // The output is in the same part form as the input. A run can therefore merge each new batch
    // into the kept parts again and again.
    std::vector<BehaviourGroup> groups;
    groups.reserve(parts.size());
    for (const GroupPart& p : parts)
        groups.push_back(FromPart(p));
    std::vector<GroupPart> merged;
    for (const BehaviourGroup& g : MergeBehaviourGroups(groups))
        merged.push_back(ToPart(g));
    return merged;
}

// The roll-up table's rows from the parts of every batch (no header).
py::bytes RollUpRows(const std::vector<GroupPart>& parts) {
    // Merges all parts by key first, then writes one CSV row per merged group.
    std::vector<BehaviourGroup> groups;
    groups.reserve(parts.size());
    for (const GroupPart& p : parts)
        groups.push_back(FromPart(p));
    std::string csv;
    for (const BehaviourGroup& g : MergeBehaviourGroups(groups))
        AppendBehaviourGroupRow(g, csv);
    return Bytes(csv);
}

// Only "driver" and "vehicle" are accepted; any other text raises ValueError.
BehaviourGrouping GroupingOf(const std::string& by) {
    if (by == "driver") return BehaviourGrouping::Driver;
    if (by == "vehicle") return BehaviourGrouping::Vehicle;
    throw py::value_error("grouping is driver or vehicle: " + by);
}

// The core's writer: an exclusive temporary file beside the target, renamed
// into place by commit(); nothing is replaced when anything fails.
class PyOutputFile {
  public:
    // The path text is kept only for the error raised by Fail.
    explicit PyOutputFile(const std::string& path) : path_(path), file_(PathFromText(path)) {}

    void Write(const py::bytes& data) {
        // The view refers to the caller's bytes object, which is held for the whole call while the
        // GIL is released.
        std::string_view bytes = data;
        bool ok = false;
        {
            py::gil_scoped_release unlocked;
            ok = file_.Write(bytes);
        }
        if (!ok) Fail(file_.error());
    }
    void Commit() {
        WriteResult r;
        {
            py::gil_scoped_release unlocked;
            r = file_.Commit();
        }
        // A failed WriteResult raises with its own error code; a successful one leaves the file
        // renamed into place.
        if (!r) Fail(r.error);
    }

  private:
    // A WriteResult is built only to reuse Describe for the message. Python's OSError takes the
    // three tuple items as errno, strerror and filename.
    [[noreturn]] void Fail(int error) {
        WriteResult r;
        r.error = error;
        PyErr_SetObject(
            PyExc_OSError,
            py::make_tuple(error, Text("데이터 저장 오류 !!! - " + r.Describe()), Text(path_))
                .ptr());
        throw py::error_already_set();
    }

    std::string path_;
    OutputFile file_;
};

}  // namespace

}  // namespace ondavia::python

PYBIND11_MODULE(_ondavia, m) {
    using namespace ondavia;
    using namespace ondavia::python;
    m.doc() = "Korean digital tachograph data files, read by Ondavia's core library.";

    // OpenError is created as a subclass of Exception, with its docstring, and then added to the
    // module.
    gOpenError = PyErr_NewExceptionWithDoc(
        "ondavia.OpenError",
        "A data file was refused. str() is the viewer's message; refusal names the cause "
        "(not_found, not_regular_file, unreadable, bad_name, unknown_layout, too_large, "
        "load_failed) and detail says more when it can.",
        PyExc_Exception, nullptr);
    // A null result means creating the class failed and a Python error is set.
    if (!gOpenError) throw py::error_already_set();
    m.add_object("OpenError", py::handle(gOpenError));

    // The captions go in grid column order, so GRID_CAPTIONS[i] names the array that column(i)
    // returns.
    py::list captions;
    for (const char* c : kGridCaptions)
        captions.append(Text(c));
    m.attr("GRID_CAPTIONS") = captions;
    m.attr("CHECK_COUNT") = kSearchKindCount;
    py::list behaviourIds;
    for (int k = 0; k < kBehaviourCount; ++k)
        behaviourIds.append(BehaviourId(static_cast<Behaviour>(k)));
    m.attr("BEHAVIOURS") = behaviourIds;

    // No constructor is bound, so Recording objects come only from open and open_bytes.
    py::class_<PyRecording>(m, "Recording", "One opened data file.")
        .def_property_readonly(
            "name", [](const PyRecording& r) { return Text(Cp949ToUtf8(r.recording().upperName)); },
            "The file's name in upper case, as the file list shows it.")
        .def_property_readonly(
            "mode", [](const PyRecording& r) { return ModeNumber(r.recording().fileMode); },
            "The layout number (FileMode).")
        .def_property_readonly("hundredths",
                               [](const PyRecording& r) { return r.recording().hundredths; })
        .def_property_readonly("locked", [](const PyRecording& r) { return r.recording().locked; })
        .def_property_readonly("start",
                               [](const PyRecording& r) { return Text(r.recording().startText); })
        .def_property_readonly("end",
                               [](const PyRecording& r) { return Text(r.recording().endText); })
        .def_property_readonly("header", &PyRecording::Header, "The six header texts.")
        .def("__len__", [](const PyRecording& r) { return r.recording().rows.size(); })
        .def("column", &PyRecording::Column, "index"_a,
             "Grid column 0..17 as a NumPy array: float64 for numbers, str for texts.")
        .def("columns", &PyRecording::Columns, "Every grid column by its caption, as NumPy arrays.")
        .def("search", &PyRecording::Search, "check"_a, "state"_a = py::none(),
             "reference"_a = py::none(),
             "The records check 1..10 counts, with the search window's defaults unless given.")
        .def("checks", &PyRecording::Checks,
             "The records each of the ten checks counts, with the window's defaults.")
        .def("behaviours", &PyRecording::Behaviours, "vehicle_class"_a = py::none(),
             "settings"_a = py::none(), "limit"_a = py::none(),
             "The dangerous-driving events and the figures: {'events': [...], 'figures': {...}}. "
             "settings is a settings file whose [DRIVING] section is read.");

    // Both openers raise OpenError for a refused file and release the GIL while reading.
    m.def("open", &OpenPath, "path"_a, "pivot_year"_a = py::none(),
          "Opens a data file as the viewer does; raises OpenError when it is refused.");
    m.def("open_bytes", &OpenBytes, "data"_a, "name"_a, "pivot_year"_a = py::none(),
          "Opens a data file's bytes under its file name, with the same rules and refusals.");

    // Wraps ListFolder. Entries with a reason are the files the list leaves out, in their places
    // in the list's order.
    m.def("list_folder", &ListFolder, "folder"_a, "date"_a = py::none(),
          "pivot_year"_a = py::none(), "only"_a = py::none(),
          "The folder's data files as the file list shows them, and the ones it leaves out, "
          "in the list's order: (path bytes, name, reason or None).");
    m.def("tabulate_batch", &TabulateBatch, "batch"_a, "pivot_year"_a = py::none(),
          "vehicle_class"_a = py::none(), "settings"_a = py::none(), "limit"_a = py::none(),
          "A batch of entries' rows in the folder tables, each file loaded once.");
    // Parts passed through merge_roll_up can be given back to it, or to roll_up_rows, together
    // with later batches.
    m.def("merge_roll_up", &MergeParts, "parts"_a,
          "Roll-up parts merged into one part per key, ordered by key.");
    m.def("roll_up_rows", &RollUpRows, "parts"_a,
          "The roll-up table's rows (CSV bytes) from every batch's parts.");
    m.def(
        "check_header", [] { return Bytes(CsvHeaderLine(FolderCheckColumns())); },
        "The check table's header line.");
    m.def(
        "behaviour_header",
        [](const std::optional<std::string>& by) {
            // With no grouping the header is the per-file behaviour table's. A grouping text that
            // is not recognised raises ValueError through GroupingOf.
            return Bytes(CsvHeaderLine(by ? BehaviourGroupColumns(GroupingOf(*by))
                                          : BehaviourFileColumns()));
        },
        "by"_a = py::none(),
        "The behaviour table's header line, per file or per driver or vehicle.");

    // Nothing replaces the target until commit succeeds; write and commit raise OSError on
    // failure.
    py::class_<PyOutputFile>(
        m, "OutputFile", "Writes a file through an exclusive temporary file renamed into place.")
        .def(py::init<const std::string&>(), "path"_a)
        .def("write", &PyOutputFile::Write, "data"_a)
        .def("commit", &PyOutputFile::Commit);
}
