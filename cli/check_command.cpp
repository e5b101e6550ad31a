// ondavia-cli check FILE --search N [--state K] [--ref V]
// One "hit <record index>" line per counted record, then the summary.
// ondavia-cli check DIR --all [--date YYYYMMDD] [--xlsx OUT.xlsx]
// The ten checks with the window's defaults on every listed file, as CSV.
#include <algorithm>
#include <filesystem>
#include <optional>

#include "cli/command_table.hpp"
#include "cli/commands.hpp"
#include "core/common/datetime.hpp"
#include "core/common/text.hpp"
#include "core/output/foldertables.hpp"
#include "core/output/xlsxexport.hpp"
#include "core/search/foldercheck.hpp"
#include "core/search/recordsearch.hpp"

namespace ondavia::cli {

namespace {

// One file per worker: two cores, and memory for two recordings.
constexpr int kFolderWorkers = 2;

// Lists the folder, runs the checks on every listed file using kFolderWorkers workers, and adds
// the left-out data files through WithLeftOut. It then writes one CSV row per result after the
// header. Any file that did not load turns the exit code into kRefused, although the table is
// still printed and written.
int CheckFolder(const std::string& dir, const std::optional<std::string>& date,
                const std::optional<std::string>& xlsx, std::string& out, std::string& err) {
    std::vector<ListedFile> files;
    std::vector<LeftOutFile> leftOut;
    if (int code = ListFolder(dir, date, files, err, &leftOut); code != kOk) return code;
    const std::vector<FolderCheckRow> rows =
        WithLeftOut(CheckFiles(files, CurrentYear(), kFolderWorkers), files, leftOut);

    const std::vector<std::string> header = FolderCheckColumns();
    std::string csv = CsvHeaderLine(header);
    bool allLoaded = true;
    std::vector<std::vector<WorkbookCell>> table;
    for (const FolderCheckRow& r : rows) {
        allLoaded = allLoaded && r.loaded;
        std::vector<WorkbookCell> cells;
        AppendFolderCheckRow(r, csv, &cells);
        table.push_back(std::move(cells));
    }
    return FinishFolderTable(csv, xlsx, "check", header, table, allLoaded, out, err);
}

// With --all, the folder table runs on the defaults alone. Otherwise one check N, from 1 to
// kSearchKindCount, runs on one file, with --state and --ref adjusting its options.
int Check(const std::vector<std::string>& words, std::string& out, std::string& err) {
    const std::optional<Arguments> args = ParseArguments(words,
                                                         {{"--search", true},
                                                          {"--state", true},
                                                          {"--ref", true},
                                                          {"--date", true},
                                                          {"--xlsx", true},
                                                          {"--all", false}},
                                                         err);
    if (!args) return kUsage;
    const std::optional<std::string> search = args->Value("--search"),
                                     state = args->Value("--state"), ref = args->Value("--ref"),
                                     date = args->Value("--date"), xlsx = args->Value("--xlsx");
    if (args->Flag("--all")) {
        if (!ExpectOperands(*args, 1, "DIR", err)) return kUsage;
        // The folder run takes the window's defaults and nothing else.
        for (const char* option : {"--search", "--state", "--ref"})
            if (args->Value(option))
                return UsageError(err,
                                  std::string(option) + " 은(는) --all 과 함께 쓸 수 없습니다");
        if (xlsx && xlsx->empty()) return UsageError(err, "옵션 --xlsx 에 값이 없습니다");
        return CheckFolder(args->operands[0], date, xlsx, out, err);
    }
    // Outside --all, --date and --xlsx are refused before the operands are counted.
    if (date || xlsx)
        return UsageError(err, std::string(date ? "--date" : "--xlsx") +
                                   " 은(는) --all 과 함께만 쓸 수 있습니다");
    if (!ExpectOperands(*args, 1, "FILE", err)) return kUsage;
    if (!search) return UsageError(err, "검색 번호(--search N)가 없습니다");
    // The number the user gives is cast straight to SearchKind with no offset: --search 3 becomes
    // the SearchKind whose value is 3.
    const std::optional<int> n = ReadNumberOption("--search", *search, 1, kSearchKindCount, err);
    if (!n) return kUsage;
    const auto kind = static_cast<SearchKind>(*n);
    // The kind's defaults come first; --state and --ref each replace only their own field.
    SearchOptions options = DefaultSearchOptions(kind);
    if (state) {
        // The state choice is one of six, numbered 0 to 5.
        const std::optional<int> k = ReadNumberOption("--state", *state, 0, 5, err);
        if (!k) return kUsage;
        options.stateChoice = *k;
    }
    if (ref) {
        // The window's field takes up to four digits.
        const std::optional<int> v = ReadNumberOption("--ref", *ref, 0, 9999, err);
        if (!v) return kUsage;
        // The reference is stored as text after parsing, so "0042" becomes "42".
        options.reference = std::to_string(*v);
    }

    auto rec = OpenFile(args->operands[0], err);
    if (!rec) return kRefused;
    // Prints one hit line per SearchHit with its record index, then the summary from SummaryText.
    SearchRun run = RunSearch(rec->rows, kind, options);
    for (const SearchHit& h : run.hits)
        out += "hit " + std::to_string(h.record) + "\n";
    out += SummaryText(run) + "\n";
    return kOk;
}

const CommandRegistration kRegistration("check", Check);

}  // namespace

}  // namespace ondavia::cli
