/*
 * Runs the command-line tool. Run answers a help request first, then hands the words to list, to a
 * command registered in ExtraCommands, or to info, rows and table, which open one data file and
 * write JSON or CSV into out. The argument helpers shared by the command files live here too:
 * ParseArguments splits the words into operands and options, ExpectOperands and ReadNumberOption
 * check them, and UsageError and the folder helpers put messages into err and return kUsage or
 * kRefused. Commands only build the out and err strings; WriteOutputs later sends them to the
 * streams and turns a failed write to standard output into an error exit.
 */
#include "cli/commands.hpp"
#include "cli/command_table.hpp"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>

#include "core/common/cp949.hpp"
#include "core/common/datetime.hpp"
#include "core/common/fileio.hpp"
#include "core/common/text.hpp"
#include "core/data/filelist.hpp"
#include "core/data/gridformat.hpp"
#include "core/data/opendatafile.hpp"
#include "core/data/recording.hpp"

namespace ondavia::cli {

namespace {

// Run appends this to err after every kUsage result, including an unknown command and empty
// arguments.
const char* const kUsageText =
    "사용법: ondavia-cli list DIR [--date YYYYMMDD]\n"
    "        ondavia-cli info FILE | rows FILE | table FILE\n"
    "        ondavia-cli mappage FILE -o OUT.html [--no-car-track] [--osm [--tile-url URL]]\n"
    "        ondavia-cli check FILE --search N [--state K] [--ref V]\n"
    "        ondavia-cli check DIR --all [--date YYYYMMDD] [--xlsx OUT.xlsx]\n"
    "        ondavia-cli behaviours FILE [--class taxi|bus|truck] [--limit KMH] [--summary]\n"
    "        ondavia-cli behaviours DIR --all [--date YYYYMMDD] [--by file|driver|vehicle] "
    "[--xlsx OUT.xlsx]\n"
    "        ondavia-cli nmea FILE [-o OUT.LOG] | xlsx FILE -o OUT.xlsx | gpx FILE -o OUT.gpx\n"
    "        ondavia-cli lock FILE | unlock FILE [--replace]\n"
    "도움말: ondavia-cli --help\n";

// Written to out, with exit code kOk, whenever help is asked for.
const char* const kHelpText =
    "ondavia-cli - 디지털 운행기록장치(DTG) 데이터 파일을 보고 검사하는 명령행 도구\n"
    "\n"
    "사용법: ondavia-cli 명령 인자... [옵션...]\n"
    "  옵션은 인자 앞뒤 어디에 두어도 됩니다. \"--\" 뒤의 낱말은 모두 인자로 읽으므로,\n"
    "  \"-\"로 시작하는 파일 이름은 \"--\" 뒤에 주십시오 (예: ondavia-cli info -- -a.TXT).\n"
    "  출력은 UTF-8입니다. 파일 이름의 제어 문자는 \\t, \\n, \\x1b처럼 (역슬래시는 \\\\)\n"
    "  바꾸어 찍으므로 파일 하나는 언제나 한 줄입니다. CSV의 글자 칸도 같습니다.\n"
    "\n"
    "명령:\n"
    "  list DIR [--date YYYYMMDD]\n"
    "      파일 목록이 보여 주는 데이터 파일을 그 순서대로: 이름<TAB>형식\n"
    "      (형식 0 묶음, 1 87자 줄, 2 68자 줄). --date: 그 작업일의 파일만.\n"
    "  info FILE\n"
    "      JSON 객체 하나: 머리말, 시작과 끝 시각, 기록 수.\n"
    "  rows FILE\n"
    "      그리드 18열의 CSV (꾸밈 없는 값).\n"
    "  table FILE\n"
    "      기록 표의 CSV (빈 초를 메운 기록 포함).\n"
    "  mappage FILE -o OUT.html [--no-car-track] [--osm [--tile-url URL]]\n"
    "      뷰어가 파일마다 쓰는 지도 페이지. --no-car-track: 차량 표시 없이.\n"
    "      --osm: 키가 필요 없는 Leaflet 페이지 (Leaflet을 안에 담음),\n"
    "      --tile-url: 그 페이지가 타일을 받는 주소.\n"
    "  check FILE --search N [--state K] [--ref V]\n"
    "      검사 N 하나: 걸린 기록마다 \"hit 기록번호\" 한 줄, 끝에 요약 한 줄.\n"
    "      기록번호는 0부터 세는 그리드 행이며, 두 기록을 견주는 검사는 뒤 기록입니다.\n"
    "  check DIR --all [--date YYYYMMDD] [--xlsx OUT.xlsx]\n"
    "      폴더의 모든 데이터 파일에 열 가지 검사를 검색 창의 기본값으로 돌려 CSV로 찍습니다.\n"
    "      --date: 그 작업일의 파일만. --xlsx: 같은 표를 엑셀 파일로도 씁니다.\n"
    "  behaviours FILE [--class taxi|bus|truck] [--limit KMH] [--summary]\n"
    "      위험운전행동 11가지의 사건을 CSV로: behaviour,first_row,last_row,time,speed,\n"
    "      latitude,longitude. --class: 차종 (기본은 머리말의 자동차유형 코드),\n"
    "      --limit: 제한 속도 km/h (1-300, 기본은 설정 파일의 [DRIVING] SpeedLimit).\n"
    "      --summary: 대신 파일의 수치를 JSON 한 줄로 (거리, 운전 시간, 건수, 100km당 건수).\n"
    "  behaviours DIR --all [--date YYYYMMDD] [--by file|driver|vehicle] [--xlsx OUT.xlsx]\n"
    "      폴더의 모든 데이터 파일: 파일마다 한 행, 또는 운전자 코드나 차량 번호마다 합계 한 행.\n"
    "  nmea FILE [-o OUT.LOG]\n"
    "      GPS 기록 (RMC 문장). 기본은 FILE 옆의 이름.LOG.\n"
    "  xlsx FILE -o OUT.xlsx\n"
    "      기록의 엑셀 통합 문서.\n"
    "  gpx FILE -o OUT.gpx\n"
    "      GPX 1.1 트랙: 쓸 수 있는 위치, 시각 (+09:00), 속도, 방향.\n"
    "  lock FILE\n"
    "      형식 글자 S, C인 파일의 암호화 사본 (X, Y)을 옆에 씁니다: 이름<TAB>결과 코드.\n"
    "  unlock FILE [--replace]\n"
    "      X, Y인 파일의 해제 사본 (S, C)을 옆에 씁니다: 이름<TAB>결과 코드.\n"
    "      그 이름의 파일이 줄 형식으로 이미 있으면 바꾸지 않고 거부합니다 (사본은 늘 묶음\n"
    "      형식이라 줄바꿈과 기어, 연료, 자율주행, 가속페달, 조향 항목이 사라집니다).\n"
    "      --replace: 그래도 바꿉니다.\n"
    "      결과 코드: 0 씀, 1 온전한 파일을 바꿈, 11 원본을 읽을 수 없음, 12 머리말이 짧음,\n"
    "      13 기록이 짧음, 21 사본을 만들 수 없음, 22/23 머리말/기록을 쓰지 못함, 99 그 밖의 "
    "오류.\n"
    "  help, --help, -h\n"
    "      이 도움말.\n"
    "\n"
    "검사 번호 (--search N, 검색 창의 단추 순서):\n"
    "   1  가속도: X축 ±1.2G 이상 또는 Y축 ±0.5G 이상인 기록.\n"
    "   2  장치 이상: 상태 코드가 0이 아닌 기록 가운데 --state K가 고른 것.\n"
    "      K: 0 \"GPS (11)\" (상태 11, 또는 경도나 위도가 0), 1 \"속도 (12)\", 2 \"RPM (13)\",\n"
    "      3 \"센서 입력 (21)\", 4 \"GPS 제외\" (11이 아닌 것, 기본값), 5 \"전체\".\n"
    "   3  거리/누적거리 오류: 앞 기록보다 거리나 누적거리가 줄어든 기록.\n"
    "   4  속도 오류: 속도가 기준값 --ref V의 ±2% 밖인 기록 (기본값 100 km/h).\n"
    "   5  RPM 오류: 엔진 회전수가 기준값 --ref V의 ±2% 밖인 기록 (기본값 2000 RPM).\n"
    "      V는 0에서 9999까지의 정수입니다.\n"
    "   6  시간 중복 또는 누락: 초가 빠지거나 거꾸로 가거나 같은 초가 되풀이된 기록.\n"
    "   7  속도 차이: 앞 기록보다 속도가 15 km/h 넘게 달라진 기록.\n"
    "   8  GPS 좌표 중복: 두 기록 다 5 km/h 이상으로 달리는데 좌표가 그대로인 기록.\n"
    "   9  정지 중 위치 변경: 두 기록 다 5 km/h 미만인데 좌표나 방향이 바뀐 기록.\n"
    "  10  GPS 위치 오류: GPS 이상(상태 11)이 시작된 기록에서 위치가 움직인 경우.\n"
    "  --state는 검사 2에만, --ref는 검사 4와 5에만 쓰입니다.\n"
    "\n"
    "check DIR --all의 열:\n"
    "  file      파일 목록의 이름\n"
    "  records   그리드의 기록 수\n"
    "  c1..c10   검사 1..10에서 check FILE --search N이 찍는 hit 줄의 수\n"
    "  파일이 거부되면 (데이터 파일 이름이지만 형식이 맞지 않는 파일 포함) records는 비고\n"
    "  c1에 그 까닭이 따옴표 안에 들어갑니다.\n"
    "\n"
    "종료 코드:\n"
    "  0  성공 (lock, unlock의 결과 코드 0과 1)\n"
    "  1  데이터 파일이 거부됨, 폴더를 읽을 수 없음, 출력 파일이나 표준 출력에 쓸 수 없음,\n"
    "     lock, unlock이 실패함 (까닭은 표준 오류로)\n"
    "  2  사용법 오류: 모르는 명령이나 옵션, 빠지거나 남는 인자, 잘못된 값\n"
    "     (무엇이 잘못인지 표준 오류의 첫 줄에)\n";

void AppendJsonString(std::string& out, std::string_view s) {
    out.push_back('"');
    for (char c : s) {
        unsigned char u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out.push_back('\\');
            out.push_back(c);
        } else if (u < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", u);
            out += buf;
        } else {
            out.push_back(c);
        }
    }
    out.push_back('"');
}

// Formats with printf "%.*f". A negative zero compares equal to 0, and the assignment replaces it
// with a positive zero.
void AppendFixed(std::string& out, double v, int decimals) {
    char buf[64];
    if (v == 0) v = 0;  // no "-0.00"
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    out += buf;
}

// Decimal text of any integer type through std::to_string. The callers cast the Brake and State
// fields to int first.
template <typename Int>
void AppendInt(std::string& out, Int v) {
    out += std::to_string(v);
}

}  // namespace

// Takes a file as the file list would, then validates and loads it.
std::optional<Recording> OpenFile(const std::string& arg, std::string& err) {
    // On refusal, the message always goes to err. The detail follows on its own line in
    // parentheses, only when it is not empty.
    OpenedFile opened = OpenDataFile(PathFromText(arg), CurrentYear());
    if (opened.ok()) return std::move(opened.recording);
    err += opened.message + "\n";
    if (!opened.detail.empty()) err += "(" + opened.detail + ")\n";
    return std::nullopt;
}

// Returns nullopt when the option was not given. A given option with an empty value returns an
// empty string, which callers such as the --xlsx check test separately.
std::optional<std::string> Arguments::Value(const std::string& name) const {
    auto it = values.find(name);
    if (it == values.end()) return std::nullopt;
    return it->second;
}

int UsageError(std::string& err, const std::string& what) {
    err += what + "\n";
    return kUsage;
}

// Starts at args[1]. A word shorter than two characters, or one not starting with '-', is an
// operand, so "-" alone is an operand. Options may come before or after operands. Example:
// {"info", "--", "-a.TXT"} gives the single operand "-a.TXT".
std::optional<Arguments> ParseArguments(const std::vector<std::string>& args,
                                        std::initializer_list<CommandOption> options,
                                        std::string& err) {
    Arguments parsed;
    bool optionsEnded = false;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& word = args[i];
        if (optionsEnded || word.size() < 2 || word[0] != '-') {
            parsed.operands.push_back(word);
            continue;
        }
        if (word == "--") {
            optionsEnded = true;
            continue;
        }
        const CommandOption* known = nullptr;
        // Only exact names match, so "--date=X" is an unknown option rather than being split at
        // '='.
        for (const CommandOption& o : options)
            if (word == o.name) known = &o;
        if (!known) {
            // The unknown word is escaped so the message stays on one line.
            UsageError(err, "알 수 없는 옵션입니다: " + EscapeControls(word));
            return std::nullopt;
        }
        // Both maps are checked, so a repeated flag is refused just like a repeated value option.
        // The word matched a known name, so it needs no escaping.
        if (parsed.values.count(word) || parsed.flags.count(word)) {
            UsageError(err, "옵션이 두 번 주어졌습니다: " + word);
            return std::nullopt;
        }
        if (!known->takesValue) {
            parsed.flags.insert(word);
        } else if (i + 1 >= args.size()) {
            UsageError(err, "옵션 " + word + " 에 값이 없습니다");
            return std::nullopt;
        } else {
            // ++i consumes the value, so it is never read as an option. "--ref -5" gives --ref the
            // value "-5", which ReadNumberOption later refuses.
            parsed.values[word] = args[++i];
        }
    }
    return parsed;
}

// With too few operands, the message names what is missing. With too many, it names the first
// extra operand, escaped.
bool ExpectOperands(const Arguments& args, size_t count, const char* what, std::string& err) {
    if (args.operands.size() < count) {
        UsageError(err, std::string("인자가 빠졌습니다: ") + what);
        return false;
    }
    if (args.operands.size() > count) {
        UsageError(err, "남는 인자가 있습니다: " + EscapeControls(args.operands[count]));
        return false;
    }
    return true;
}

std::optional<int> ReadNumberOption(const std::string& option, const std::string& text, int min,
                                    int max, std::string& err) {
    // Digits only: "1e3", "0x10", " 7" or "+7" are typing errors, not numbers.
    const bool digits = !text.empty() && text.size() <= 9 &&
                        text.find_first_not_of("0123456789") == std::string::npos;
    const std::optional<std::int32_t> value = digits ? ReadInt32(text) : std::nullopt;
    // The range is checked after parsing; the message gives the option, the escaped text, and min
    // to max.
    if (!value || *value < min || *value > max) {
        UsageError(err, "잘못된 값입니다: " + option + " " + EscapeControls(text) + " (" +
                            std::to_string(min) + "에서 " + std::to_string(max) +
                            " 사이의 정수여야 합니다)");
        return std::nullopt;
    }
    return *value;
}

int ListFolder(const std::string& dir, const std::optional<std::string>& date,
               std::vector<ListedFile>& files, std::string& err,
               std::vector<LeftOutFile>* leftOut) {
    // A work date must be exactly eight digits and a valid calendar date. std::stoi only runs
    // after the digit check, so it cannot throw; a month of 13 fails IsValidDate.
    if (date) {
        bool digits =
            date->size() == 8 && date->find_first_not_of("0123456789") == std::string::npos;
        if (!digits || !IsValidDate(std::stoi(date->substr(0, 4)), std::stoi(date->substr(4, 2)),
                                    std::stoi(date->substr(6, 2)))) {
            err += "잘못된 값입니다: --date " + EscapeControls(*date) +
                   " (작업일은 YYYYMMDD 형식의 날짜여야 합니다)\n";
            return kUsage;
        }
    }
    std::error_code ec;
    // The folder named in UTF-8, as the command line hands it over.
    const std::filesystem::path folder = PathFromText(dir);
    // Through ec, a missing path and one whose status cannot be read both give false and the same
    // not-found message.
    if (!std::filesystem::is_directory(folder, ec)) {
        err += "폴더를 찾을 수 없습니다: " + EscapeControls(dir) + "\n";
        return kRefused;
    }
    // ListDataFiles always needs somewhere to put left-out files. When the caller gave none, a
    // local vector takes them and they are dropped.
    std::vector<LeftOutFile> ignored;
    files = ListDataFiles(folder, date, CurrentYear(), ec, leftOut ? *leftOut : ignored);
    if (ec) {
        err += "폴더를 읽을 수 없습니다: " + EscapeControls(dir) + "\n(" + ec.message() + ")\n";
        return kRefused;
    }
    return kOk;
}

// The CSV goes to out first, so it is printed even when the workbook fails. A workbook failure
// returns kRefused before allLoaded is looked at.
int FinishFolderTable(const std::string& csv, const std::optional<std::string>& xlsx,
                      const char* sheet, const std::vector<std::string>& header,
                      const std::vector<std::vector<WorkbookCell>>& table, bool allLoaded,
                      std::string& out, std::string& err) {
    out += csv;
    if (xlsx) {
        const WorkbookResult written =
            WriteTableWorkbook(PathFromText(*xlsx), sheet, header, table);
        if (!written.ok()) {
            err +=
                "데이터 저장 오류 !!! - " + written.message + ": " + EscapeControls(*xlsx) + "\n";
            return kRefused;
        }
    }
    return allLoaded ? kOk : kRefused;
}

// On failure, err gets the caller's failure text, the escaped path, and the reason from
// r.Describe() in parentheses.
bool WriteOutput(const std::string& path, std::string_view bytes, std::string_view failure,
                 std::string& err) {
    WriteResult r = WriteOutputFile(PathFromText(path), bytes);
    if (r) return true;
    err += std::string(failure) + ": " + EscapeControls(path) + "\n(" + r.Describe() + ")\n";
    return false;
}

namespace {

// The only option is --date. ListFolder's code passes through unchanged: kUsage for a bad date,
// kRefused for a folder it cannot find or read.
int List(const std::vector<std::string>& words, std::string& out, std::string& err) {
    const std::optional<Arguments> args = ParseArguments(words, {{"--date", true}}, err);
    if (!args || !ExpectOperands(*args, 1, "DIR", err)) return kUsage;
    std::vector<ListedFile> files;
    if (int code = ListFolder(args->operands[0], args->Value("--date"), files, err); code != kOk)
        return code;
    for (const ListedFile& f : files) {
        // One file, one line: a name with a tab or a line break in it
        // must not look like several rows.
        out += EscapeControls(f.displayName);
        out += '\t';
        // The number of the file's layout, printed as the list line's second column.
        out += std::to_string(ModeNumber(f.fileMode));
        out += '\n';
    }
    return kOk;
}

// Writes a single-line JSON object. field quotes its value; raw writes numbers and booleans
// without quotes. Only the first field skips the leading comma, so "name" has to be written first.
void Info(const Recording& r, std::string& out) {
    auto field = [&out](const char* key, std::string_view value, bool first = false) {
        if (!first) out += ",";
        AppendJsonString(out, key);
        out += ":";
        AppendJsonString(out, value);
    };
    auto raw = [&out](const char* key, const std::string& value) {
        out += ",";
        AppendJsonString(out, key);
        out += ":" + value;
    };
    out += "{";
    field("name", Cp949ToUtf8(r.upperName), true);
    raw("mode", std::to_string(ModeNumber(r.fileMode)));
    raw("hundredths", r.hundredths ? "true" : "false");
    raw("locked", r.locked ? "true" : "false");
    field("model", r.header.model);
    field("carBody", r.header.carBody);
    field("carKind", r.header.carKind);
    field("carNo", r.header.carNo);
    field("businessNo", r.header.businessNo);
    field("driverNo", r.header.driverNo);
    field("start", r.startText);
    field("end", r.endText);
    raw("rows", std::to_string(r.rows.size()));
    raw("tableRecords", std::to_string(r.table.Count()));
    // fuelTotal is reported only for ExtendedLines files; every other layout prints 0.
    raw("fuelTotal", std::to_string(r.fileMode == FileLayout::ExtendedLines ? r.fuelTotal : 0));
    out += "}\n";
}

// Prints a header from kGridCaptions, then one CSV line per grid row. Each cell is written by
// WriteGridValue into a buffer of kGridCellCapacity bytes, and its return value is taken as the
// length. FileText columns hold bytes taken from the file and are converted from CP949 to UTF-8;
// other columns pass through as written.
void Rows(const Recording& r, std::string& out) {
    for (int c = 0; c < kGridColumnCount; ++c) {
        if (c) out += ',';
        out += kGridCaptions[c];
    }
    out += '\n';
    char value[kGridCellCapacity];
    for (const GridRow& row : r.rows) {
        for (int c = 0; c < kGridColumnCount; ++c) {
            if (c) out += ',';
            std::string_view v(value, WriteGridValue(row, c, value));
            if (GridColumnTraitsOf(c).kind == GridCellKind::FileText)
                AppendCsvField(out, Cp949ToUtf8(v));
            else
                AppendCsvField(out, v);
        }
        out += '\n';
    }
}

// Prints one CSV line per table item, with fourteen columns in the header's order. The time texts
// are converted from CP949. Coordinates get six decimals, the G values two, and Engine one.
void Table(const Recording& r, std::string& out) {
    out += "InfoTime,InfoDateTime,Speed,RPM,Brake,Km,TotKm,GpsX,GpsY,GpsAngle,Gx,Gy,State,Engine\n";
    for (const TDTG_RECORD& t : r.table.Items()) {
        AppendCsvField(out, Cp949ToUtf8(t.InfoTime.View()));
        out += ',';
        AppendCsvField(out, Cp949ToUtf8(t.InfoDateTime.View()));
        out += ',';
        AppendInt(out, t.Speed);
        out += ',';
        AppendInt(out, t.RPM);
        out += ',';
        AppendInt(out, static_cast<int>(t.Brake));
        out += ',';
        AppendInt(out, t.Km);
        out += ',';
        AppendInt(out, t.TotKm);
        out += ',';
        AppendFixed(out, t.GpsX, 6);
        out += ',';
        AppendFixed(out, t.GpsY, 6);
        out += ',';
        AppendInt(out, t.GpsAngle);
        out += ',';
        AppendFixed(out, t.Gx, 2);
        out += ',';
        AppendFixed(out, t.Gy, 2);
        out += ',';
        AppendInt(out, static_cast<int>(t.State));
        out += ',';
        AppendFixed(out, t.Engine, 1);
        out += '\n';
    }
}

}  // namespace

// Writes out, then flushes and closes outStream, keeping the errno of the first step that fails.
// err is written whatever happens. If out could not be written in full, a reason goes to errStream
// and kOk becomes kRefused, while any other code is kept. When errno stayed 0, EIO stands in so
// the message always names a reason.
int WriteOutputs(int code, std::string_view out, std::string_view err, std::FILE* outStream,
                 std::FILE* errStream) {
    errno = 0;
    bool written = std::fwrite(out.data(), 1, out.size(), outStream) == out.size();
    int error = written ? 0 : errno;
    // The && written test keeps the first failure's errno, so a later flush or close failure does
    // not overwrite the reason for a failed fwrite.
    if (std::fflush(outStream) != 0 && written) {
        written = false;
        error = errno;
    }
    if (std::fclose(outStream) != 0 && written) {
        written = false;
        error = errno;
    }
    std::fwrite(err.data(), 1, err.size(), errStream);
    if (written) return code;
    const std::string reason = "표준 출력에 쓸 수 없습니다 (" +
                               std::generic_category().message(error != 0 ? error : EIO) + ")\n";
    std::fwrite(reason.data(), 1, reason.size(), errStream);
    std::fflush(errStream);
    return code == kOk ? kRefused : code;
}

namespace {
bool IsHelpWord(const std::string& word) { return word == "--help" || word == "-h"; }
}  // namespace

// args[0] is the command word. Help is checked before anything else, and the usage text follows
// any kUsage result.
int Run(const std::vector<std::string>& args, std::string& out, std::string& err) {
    if (args.empty()) {
        err += "명령이 없습니다\n";
        err += kUsageText;
        return kUsage;
    }
    // Help asked anywhere among the options: the help, whatever else is there.
    for (const std::string& word : args) {
        // Words after "--" are operands, so a file named "-h" given after "--" is not a help
        // request. "help" counts only as the command word itself.
        if (word == "--") break;
        if (IsHelpWord(word) || (&word == &args[0] && word == "help")) {
            out += kHelpText;
            return kOk;
        }
    }
    const std::string& command = args[0];
    int code = kUsage;
    if (command == "list") {
        code = List(args, out, err);
    } else if (auto extra = ExtraCommands().find(command); extra != ExtraCommands().end()) {
        code = extra->second(args, out, err);
    } else if (command == "info" || command == "rows" || command == "table") {
        const std::optional<Arguments> parsed = ParseArguments(args, {}, err);
        if (parsed && ExpectOperands(*parsed, 1, "FILE", err)) {
            auto rec = OpenFile(parsed->operands[0], err);
            // Returns at once, so the usage text is not added for a refused file.
            if (!rec) return kRefused;
            if (command == "info")
                Info(*rec, out);
            else if (command == "rows")
                Rows(*rec, out);
            else
                Table(*rec, out);
            return kOk;
        }
    } else {
        UsageError(err, "알 수 없는 명령입니다: " + EscapeControls(command));
    }
    // Any usage error is followed by the usage text, including one returned by a registered
    // command.
    if (code == kUsage) err += kUsageText;
    return code;
}

}  // namespace ondavia::cli

namespace ondavia::cli {
// A function-local static is built on first use, so CommandRegistration objects in other files,
// constructed during static initialization, find the map ready.
std::map<std::string, Command>& ExtraCommands() {
    static std::map<std::string, Command> commands;
    return commands;
}
}  // namespace ondavia::cli
