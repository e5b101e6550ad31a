// The chart report of a data file as a PDF, without a screen, drawn by the
// same page code the viewer prints with. Offices print a report for every
// vehicle's day, so this runs in a loop over a folder:
//   ondavia-report FILE -o OUT.pdf [--from hh:nn[:ss[.zz]]] [--to hh:nn[:ss[.zz]]]
// The span is the whole file unless --from/--to name times of day within it
// (for a file across midnight, the moment inside the file's span). Exit
// status 0 on success, 1 when the file or the PDF fails, 2 on a usage error.
#include <QApplication>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/common/datetime.hpp"
#include "core/data/opendatafile.hpp"
#include "core/driving/behaviours.hpp"
#include "core/driving/daysummary.hpp"
#include "core/output/reporttext.hpp"
#include "core/viewer/chartseries.hpp"
#include "gui/app/application.hpp"
#include "gui/output/chartreport.hpp"

namespace {

constexpr int kOk = 0, kFailed = 1, kUsage = 2;

const char* const kUsageText =
    "사용법: ondavia-report FILE -o OUT.pdf [--from hh:nn[:ss[.zz]]] [--to hh:nn[:ss[.zz]]]\n"
    "도움말: ondavia-report --help\n";

const char* const kHelpText =
    "ondavia-report - 데이터 파일의 챠트 보고서를 PDF로 (화면 없이)\n"
    "\n"
    "사용법: ondavia-report FILE -o OUT.pdf [--from 시각] [--to 시각]\n"
    "  -o OUT.pdf   쓸 PDF 파일 (같은 이름의 파일은 다 쓴 뒤에 바뀝니다)\n"
    "  --from 시각  그래프를 이 시각부터 (기본: 파일의 처음)\n"
    "  --to 시각    그래프를 이 시각까지 (기본: 파일의 끝)\n"
    "  시각은 파일 안의 하루 중 시각: hh:nn, hh:nn:ss, 또는 0.01초 파일이면 hh:nn:ss.zz.\n"
    "  자정을 넘는 파일에서는 파일 안의 그 순간을 뜻합니다.\n"
    "  \"--\" 뒤의 낱말은 모두 파일 이름으로 읽습니다.\n"
    "\n"
    "종료 코드: 0 성공, 1 파일이나 PDF의 실패 (까닭은 표준 오류로), 2 사용법 오류.\n";

struct Arguments {
    std::string file, out, from, to;
};

// On any doubt a usage error, what was wrong first: the loop that calls this
// must not mistake a typing error for a refused file.
std::optional<Arguments> Parse(const std::vector<std::string>& args, std::string& err) {
    Arguments a;
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        std::string* value = nullptr;
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (!optionsEnded) {
            if (arg == "-o")
                value = &a.out;
            else if (arg == "--from")
                value = &a.from;
            else if (arg == "--to")
                value = &a.to;
        }
        if (value) {
            if (!value->empty()) {
                err = "옵션이 두 번 주어졌습니다: " + arg;
                return std::nullopt;
            }
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                err = "옵션 " + arg + " 에 값이 없습니다";
                return std::nullopt;
            }
            *value = args[++i];
        } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
            err = "알 수 없는 옵션입니다: " + arg;
            return std::nullopt;
        } else if (a.file.empty() && !arg.empty()) {
            a.file = arg;
        } else {
            err = "남는 인자가 있습니다: " + arg;
            return std::nullopt;
        }
    }
    if (a.file.empty()) {
        err = "인자가 빠졌습니다: FILE";
        return std::nullopt;
    }
    if (a.out.empty()) {
        err = "출력 파일(-o OUT.pdf)이 없습니다";
        return std::nullopt;
    }
    const std::pair<const char*, const std::string*> times[] = {{"--from", &a.from},
                                                                {"--to", &a.to}};
    for (const auto& [option, text] : times) {
        if (!text->empty() && !ondavia::ParseTimeOfDay(*text)) {
            err = std::string("잘못된 값입니다: ") + option + " " + *text +
                  " (시각은 hh:nn, hh:nn:ss 또는 hh:nn:ss.zz 형식이어야 합니다)";
            return std::nullopt;
        }
    }
    return a;
}

int Fail(const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
    return kFailed;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    for (const std::string& arg : args) {
        if (arg == "--") break;
        if (arg == "--help" || arg == "-h") {
            std::fputs(kHelpText, stdout);
            return std::fflush(stdout) == 0 ? kOk : kFailed;
        }
    }
    std::string usageError;
    const std::optional<Arguments> a = Parse(args, usageError);
    if (!a) {
        std::fprintf(stderr, "%s\n%s", usageError.c_str(), kUsageText);
        return kUsage;
    }
    // The page is drawn with widgets that are never shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // stderr carries the reasons a file was refused; the toolkit's notes
    // about a headless session would only bury them.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "%s\n", qPrintable(text));
    });
    QApplication app(argc, argv);
    ondavia::gui::InstallFontSubstitutes();

    ondavia::OpenedFile opened =
        ondavia::OpenDataFile(std::filesystem::path(a->file), ondavia::CurrentYear());
    if (!opened.ok()) {
        std::string err = opened.message + "\n";
        if (!opened.detail.empty()) err += "(" + opened.detail + ")\n";
        std::fputs(err.c_str(), stderr);
        return kFailed;
    }
    std::optional<ondavia::Recording>& rec = opened.recording;
    const auto shared = std::make_shared<const ondavia::ChartSeries>(
        ondavia::BuildChartSeries(rec->table, rec->hundredths, ondavia::CurrentYear()));
    const ondavia::ChartSeries& series = *shared;
    if (series.Empty()) return Fail("그래프에 그릴 기록이 없습니다: " + a->file);

    const std::string span = ondavia::ReportTimeText(series.firstTime, rec->hundredths) + " ~ " +
                             ondavia::ReportTimeText(series.lastTime, rec->hundredths);
    ondavia::DateTime min = series.firstTime, max = series.lastTime;
    if (!a->from.empty()) {
        auto t = ondavia::TimeInSpan(*ondavia::ParseTimeOfDay(a->from), series.firstTime,
                                     series.lastTime);
        if (!t)
            return Fail("--from " + a->from + " 은(는) 파일의 시간 범위 밖입니다 (" + span + ")");
        min = *t;
    }
    if (!a->to.empty()) {
        auto t =
            ondavia::TimeInSpan(*ondavia::ParseTimeOfDay(a->to), series.firstTime, series.lastTime);
        if (!t) return Fail("--to " + a->to + " 은(는) 파일의 시간 범위 밖입니다 (" + span + ")");
        max = *t;
    }
    if (max < min) return Fail("--to 가 --from 보다 앞섭니다 (" + span + ")");

    ondavia::gui::TFrmDtgAnalyP_A1 page;
    page.Fill(shared, QString::fromStdString(rec->header.carNo), min, max, rec->hundredths, true);
    // The day summary of the whole file, judged as the header's class with
    // the default thresholds; the company is the file's business number.
    const ondavia::DrivingSettings driving;
    const ondavia::DrivingReport day = ondavia::FindBehaviours(
        rec->rows, ondavia::ClassOfRecording(*rec, driving, std::nullopt), driving.thresholds);
    page.SetSummary(ondavia::gui::ReportCompanyText({}, rec->header.businessNo),
                    ondavia::SummaryItems(ondavia::SummariseDay(day.figures)));
    if (!ondavia::gui::SaveReportPdf(page, QString::fromLocal8Bit(a->out.c_str())))
        return Fail("PDF 파일을 쓸 수 없습니다: " + a->out);
    return kOk;
}
