/*
 * Builds the folder-run tables as CSV text and, when a cell vector is passed, as the matching
 * workbook row: the check table of record and hit counts per file, and the behaviour tables with
 * one row per file or per driver or car group. Each column list and its row writer must agree,
 * because a refused row is padded to the size of the column list. Figures are rounded once through
 * FixedDecimals, and the workbook cells parse those same texts back, so the CSV and the sheet show
 * the same numbers. TabulateFile loads a file once and fills both tables' rows from that one
 * recording.
 */
#include "core/output/foldertables.hpp"

#include <charconv>

#include "core/common/text.hpp"
#include "core/data/folderrun.hpp"

namespace ondavia {

std::string FixedDecimals(double v, int decimals) {
    if (v == 0) v = 0;  // no "-0.00"
    char buf[64];
    // In fixed notation a very large magnitude needs more than 64 characters (a value near 1e70
    // has 71 integer digits); to_chars then reports an error and the result is the empty string.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    return ec == std::errc() ? std::string(buf, end) : std::string();
}

std::string RateText(std::optional<double> rate, const char* none) {
    return rate ? FixedDecimals(*rate, 2) : std::string(none);
}

// Names are joined as they are, with no quoting: {"file", "records"} gives "file,records\n".
std::string CsvHeaderLine(const std::vector<std::string>& columns) {
    std::string line;
    for (size_t i = 0; i < columns.size(); ++i)
        line += (i ? "," : "") + columns[i];
    return line + '\n';
}

namespace {

void AppendQuoted(std::string& csv, std::string_view text) {
    // Always quoted: a reason is text, never a count.
    csv += '"';
    // Each double quote inside is doubled, as CSV requires, so a"b is written as "a""b" between
    // the outer quotes.
    for (char c : EscapeControls(text))
        csv += c == '"' ? std::string("\"\"") : std::string(1, c);
    csv += '"';
}

// A refused file: its name, an empty second column and its reason in the
// third; the other columns empty.
void AppendRefused(const std::string& name, const std::string& reason, size_t columns,
                   std::string& csv, std::vector<WorkbookCell>* cells) {
    AppendCsvField(csv, name);
    csv += ",,";
    AppendQuoted(csv, reason);
    // A table of n columns gets n fields: the name, an empty field, the quoted reason, then n - 3
    // commas for the empty rest; for 5 columns that is name,,"reason",, and a line break.
    csv += std::string(columns - 3, ',') + '\n';
    // The workbook row replaces whatever the vector held and has only three cells, the middle one
    // a default cell; the trailing empty columns are not padded.
    if (cells) *cells = {WorkbookCell::Text(EscapeControls(name)), {}, WorkbookCell::Text(reason)};
}

// The order here must match AppendFigures: distance, driving time, one column per Behaviour value
// from 0 up to kBehaviourCount - 1 named by BehaviourId, then events and per_100km.
std::vector<std::string> FigureColumns() {
    std::vector<std::string> columns{"distance_km", "driving_seconds"};
    for (int k = 0; k < kBehaviourCount; ++k)
        columns.emplace_back(BehaviourId(static_cast<Behaviour>(k)));
    columns.emplace_back("events");
    columns.emplace_back("per_100km");
    return columns;
}

// The columns every behaviour row ends with: distance, driving time, the
// eleven counts, the total and its rate.
void AppendFigures(const DrivingFigures& f, std::string& csv, std::vector<WorkbookCell>* cells) {
    const std::optional<double> rate = f.TotalRate();
    // The workbook cell below parses this same text back with stod, so the sheet holds the rounded
    // figure the CSV shows: 12.34567 km is 12.346 in both.
    const std::string distance = FixedDecimals(f.DistanceKm(), 3);
    csv += ',' + distance + ',' + std::to_string(f.drivingSeconds);
    for (std::int64_t c : f.counts)
        csv += ',' + std::to_string(c);
    // With no rate the last CSV field stays empty, and the workbook gets an empty cell in its
    // place.
    csv += ',' + std::to_string(f.Total()) + ',' + RateText(rate, "");
    if (!cells) return;
    cells->push_back(WorkbookCell::Number(std::stod(distance)));
    cells->push_back(WorkbookCell::Number(static_cast<double>(f.drivingSeconds)));
    for (std::int64_t c : f.counts)
        cells->push_back(WorkbookCell::Number(static_cast<double>(c)));
    cells->push_back(WorkbookCell::Number(static_cast<double>(f.Total())));
    cells->push_back(rate ? WorkbookCell::Number(std::stod(FixedDecimals(*rate, 2)))
                          : WorkbookCell{});
}

}  // namespace

// One column per search kind, numbered from 1; with kSearchKindCount 3 the columns would be file,
// records, c1, c2, c3.
std::vector<std::string> FolderCheckColumns() {
    std::vector<std::string> columns{"file", "records"};
    for (int k = 1; k <= kSearchKindCount; ++k)
        columns.push_back("c" + std::to_string(k));
    return columns;
}

void AppendFolderCheckRow(const FolderCheckRow& row, std::string& csv,
                          std::vector<WorkbookCell>* cells) {
    if (!row.loaded) {
        // The column count comes from FolderCheckColumns, so a refused line is padded to the check
        // table's width.
        AppendRefused(row.name, row.reason, FolderCheckColumns().size(), csv, cells);
        return;
    }
    // One file, one line, as the list prints it.
    AppendCsvField(csv, row.name);
    csv += ',' + std::to_string(row.records);
    for (std::int64_t hits : row.hits)
        csv += ',' + std::to_string(hits);
    csv += '\n';
    if (!cells) return;
    *cells = {WorkbookCell::Text(EscapeControls(row.name)),
              WorkbookCell::Number(static_cast<double>(row.records))};
    for (std::int64_t hits : row.hits)
        cells->push_back(WorkbookCell::Number(static_cast<double>(hits)));
}

std::vector<std::string> BehaviourFileColumns() {
    std::vector<std::string> columns{"file", "class", "car_no", "driver", "start", "end"};
    for (std::string& c : FigureColumns())
        columns.push_back(std::move(c));
    return columns;
}

std::vector<std::string> BehaviourGroupColumns(BehaviourGrouping by) {
    // Only the key column's name depends on the grouping; the rest is the figure tail shared with
    // the file table.
    std::vector<std::string> columns{by == BehaviourGrouping::Driver ? "driver" : "car_no",
                                     "files"};
    for (std::string& c : FigureColumns())
        columns.push_back(std::move(c));
    return columns;
}

void AppendBehaviourFileRow(const FolderBehaviourRow& row, std::string& csv,
                            std::vector<WorkbookCell>* cells) {
    if (!row.loaded) {
        AppendBehaviourRefusedRow(row, BehaviourFileColumns().size(), csv, cells);
        return;
    }
    // Cleared here because every step below only appends, while the other writers assign their
    // first cells.
    if (cells) cells->clear();
    bool first = true;
    // The class is not in this list: it is slipped in right after the first field, the name,
    // giving file, class, car_no, driver, start, end as in BehaviourFileColumns.
    for (const std::string* text : {&row.name, &row.carNo, &row.driverNo, &row.start, &row.end}) {
        if (!first) csv += ',';
        AppendCsvField(csv, *text);
        if (cells) cells->push_back(WorkbookCell::Text(EscapeControls(*text)));
        if (first) {
            const char* cls = VehicleClassId(row.figures.vehicleClass);
            csv += ',';
            csv += cls;
            if (cells) cells->push_back(WorkbookCell::Text(cls));
        }
        first = false;
    }
    // AppendFigures writes its own leading comma, so it follows the end field directly.
    AppendFigures(row.figures, csv, cells);
    csv += '\n';
}

void AppendBehaviourGroupRow(const BehaviourGroup& group, std::string& csv,
                             std::vector<WorkbookCell>* cells) {
    AppendCsvField(csv, group.key);
    csv += ',' + std::to_string(group.files);
    if (cells)
        *cells = {WorkbookCell::Text(EscapeControls(group.key)),
                  WorkbookCell::Number(static_cast<double>(group.files))};
    AppendFigures(group.figures, csv, cells);
    csv += '\n';
}

void AppendBehaviourRefusedRow(const FolderBehaviourRow& row, size_t columns, std::string& csv,
                               std::vector<WorkbookCell>* cells) {
    // The column count comes from the caller, so the same refused layout fits a table of either
    // width.
    AppendRefused(row.name, row.reason, columns, csv, cells);
}

FileTables RefusedTables(const std::string& name, const std::string& reason) {
    FileTables t;
    // Both rows carry the same name and reason; the behaviour row stays refused through its
    // default loaded = false.
    t.check.name = t.behaviours.name = name;
    t.check.reason = t.behaviours.reason = reason;
    return t;
}

FileTables TabulateFile(const ListedFile& file, int pivotYear, const DrivingSettings& settings,
                        std::optional<VehicleClass> given) {
    // One load for both tables.
    return RowOfFile(
        file, pivotYear,
        [&](const std::string& name, const Recording& recording) {
            FileTables t;
            t.check = CheckRecording(name, recording);
            // Both rows come from the same Recording, so the file is read once; RefusedTables is
            // handed to RowOfFile for the refusal path, giving both rows one reason.
            t.behaviours = BehavioursOfRecording(name, recording, settings, given);
            return t;
        },
        RefusedTables);
}

}  // namespace ondavia
