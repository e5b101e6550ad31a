// ondavia-cli nmea FILE [-o OUT]: the GPS log the viewer writes (by default
// NAME.LOG beside the file).
// ondavia-cli xlsx FILE -o OUT.xlsx: the spreadsheet workbook of the records.
// ondavia-cli gpx FILE -o OUT.gpx: the positions as a GPX 1.1 track.
#include <filesystem>

#include "cli/command_table.hpp"
#include "cli/commands.hpp"
#include "core/common/datetime.hpp"
#include "core/common/fileio.hpp"
#include "core/common/text.hpp"
#include "core/output/gpxtrack.hpp"
#include "core/output/nmealog.hpp"
#include "core/output/xlsxexport.hpp"

namespace ondavia::cli {
namespace {

// output stays nullopt when -o is absent, so nmea can pick its default path and xlsx and gpx can
// refuse.
struct ExportArgs {
    std::string file;
    std::optional<std::string> output;
};

// FILE and an optional "-o OUT"; nullopt, with what was wrong in err, on
// anything else.
std::optional<ExportArgs> ParseExportArgs(const std::vector<std::string>& words, bool needOutput,
                                          std::string& err) {
    // Only -o is accepted, and it takes a value; a parse or operand failure has already described
    // itself in err.
    const std::optional<Arguments> args = ParseArguments(words, {{"-o", true}}, err);
    if (!args || !ExpectOperands(*args, 1, "FILE", err)) return std::nullopt;
    ExportArgs parsed{args->operands[0], args->Value("-o")};
    // An explicit empty -o is refused even for nmea, where -o is optional, rather than being taken
    // as the default path.
    if (parsed.output && parsed.output->empty()) {
        UsageError(err, "옵션 -o 에 값이 없습니다");
        return std::nullopt;
    }
    if (needOutput && !parsed.output) {
        UsageError(err, "출력 파일(-o OUT)이 없습니다");
        return std::nullopt;
    }
    return parsed;
}

// Exits with kUsage for bad arguments and with kRefused when the file cannot be opened or the log
// cannot be written.
int Nmea(const std::vector<std::string>& args, std::string& out, std::string& err) {
    std::optional<ExportArgs> a = ParseExportArgs(args, false, err);
    if (!a) return kUsage;
    std::optional<Recording> rec = OpenFile(a->file, err);
    if (!rec) return kRefused;
    const std::filesystem::path target =
        a->output ? PathFromText(*a->output)
                  : GpsLogPath(PathFromText(a->file).parent_path(), ListNameOf(rec->upperName));
    if (!WriteGpsLog(target, rec->rows, CurrentYear())) {
        err += "작업중 오류가 발생하여 작업을 중지합니다!!!  \n(" +
               EscapeControls(PathToText(target)) + ")\n";
        return kRefused;
    }
    // The count printed is the number of rows handed to WriteGpsLog.
    out +=
        std::to_string(rec->rows.size()) + " lines: " + EscapeControls(PathToText(target)) + "\n";
    return kOk;
}

int Xlsx(const std::vector<std::string>& args, std::string& out, std::string& err) {
    std::optional<ExportArgs> a = ParseExportArgs(args, true, err);
    if (!a) return kUsage;
    std::optional<Recording> rec = OpenFile(a->file, err);
    if (!rec) return kRefused;
    WorkbookOptions options;
    options.title = ListNameOf(rec->upperName);
    // output is present here because ParseExportArgs was told it is required.
    WorkbookResult r = WriteWorkbook(PathFromText(*a->output), rec->rows, options);
    if (!r.ok()) {
        err += "데이터 저장 오류 !!! - " + r.message + ": " + EscapeControls(*a->output) + "\n";
        return kRefused;
    }
    // One sheet prints "1 sheet"; three print "3 sheets".
    out += std::to_string(rec->rows.size()) + " records, " + std::to_string(r.sheets) +
           (r.sheets == 1 ? " sheet\n" : " sheets\n");
    return kOk;
}

int Gpx(const std::vector<std::string>& args, std::string& out, std::string& err) {
    std::optional<ExportArgs> a = ParseExportArgs(args, true, err);
    if (!a) return kUsage;
    std::optional<Recording> rec = OpenFile(a->file, err);
    if (!rec) return kRefused;
    GpxText gpx = GpxTrackText(rec->rows, ListNameOf(rec->upperName), CurrentYear());
    // With no usable position, nothing is written and the command exits with kRefused.
    if (gpx.points == 0) {
        err += "위치 데이터가 없습니다!\n";
        return kRefused;
    }
    // On failure WriteOutput has already added its reason to err, so only the exit code is
    // returned.
    if (!WriteOutput(*a->output, gpx.text, "파일을 저장할 수 없습니다", err)) return kRefused;
    out += std::to_string(gpx.points) + " points\n";
    return kOk;
}

// Each object ties a command word to its function through CommandRegistration, at namespace scope.
const CommandRegistration nmea("nmea", Nmea);
const CommandRegistration xlsx("xlsx", Xlsx);
const CommandRegistration gpx("gpx", Gpx);

}  // namespace
}  // namespace ondavia::cli
