// The tables of a folder run, `check DIR --all` and `behaviours DIR --all`:
// their columns and each row as CSV and as workbook cells. The command line
// and the Python module both print through here, so a table reads the same
// whichever ran it; and one load of a file gives its rows in both tables.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/data/filelist.hpp"
#include "core/driving/folderbehaviours.hpp"
#include "core/output/xlsxexport.hpp"
#include "core/search/foldercheck.hpp"

namespace ondavia {

// A figure with a fixed number of decimals, "0.00" rather than "-0.00";
// empty if it cannot be written.
std::string FixedDecimals(double v, int decimals);
// A rate with two decimals, or none when there is no rate.
std::string RateText(std::optional<double> rate, const char* none);

// The header line of a table: the column names joined by commas, and a line break.
std::string CsvHeaderLine(const std::vector<std::string>& columns);

// file, records, c1 .. c10.
std::vector<std::string> FolderCheckColumns();
// One row and its line break. A refused file shows its reason in the third
// column, always quoted. cells, when given, gets the workbook's row.
void AppendFolderCheckRow(const FolderCheckRow& row, std::string& csv,
                          std::vector<WorkbookCell>* cells = nullptr);

// file, class, car_no, driver, start, end, then the figure columns.
std::vector<std::string> BehaviourFileColumns();
// driver or car_no, files, then the figure columns.
std::vector<std::string> BehaviourGroupColumns(BehaviourGrouping by);
// A file's row (a refused file as in the folder check, the rest empty).
void AppendBehaviourFileRow(const FolderBehaviourRow& row, std::string& csv,
                            std::vector<WorkbookCell>* cells = nullptr);
void AppendBehaviourGroupRow(const BehaviourGroup& group, std::string& csv,
                             std::vector<WorkbookCell>* cells = nullptr);
// A refused file's row in a table of columns columns.
void AppendBehaviourRefusedRow(const FolderBehaviourRow& row, size_t columns, std::string& csv,
                               std::vector<WorkbookCell>* cells = nullptr);

// A file's rows in both tables from one load.
struct FileTables {
    FolderCheckRow check;
    FolderBehaviourRow behaviours;
};
// Opens the file as the folder runs do and finds both rows; a refusal (or
// running out of memory) gives refused rows with the same reason. Never throws.
FileTables TabulateFile(const ListedFile& file, int pivotYear, const DrivingSettings& settings,
                        std::optional<VehicleClass> given);
// The refused rows of a file the list leaves out.
FileTables RefusedTables(const std::string& name, const std::string& reason);

}  // namespace ondavia
