/*
 * Lays out and paints one printed chart page. TFrmDtgAnalyP_A1 holds an off-screen QCustomPlot
 * with its StackedChart, the header texts and the summary cells, and paints them at millimetre
 * positions scaled by dotsPerMm. TFrmDtgAnalyP_A is the options dialog: ShowFile and ShowSummary
 * store the data, ShowChartReport sets the span and runs the dialog, and PrepareReport fills the
 * report before PaintPage draws it. ReleaseFile empties both the dialog and the report, so a later
 * page never shows an earlier file.
 */
#include "gui/output/chartreport.hpp"

#include <qcustomplot.h>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>

#include <cmath>

#include "core/output/reporttext.hpp"
#include "gui/views/chartdescription.hpp"
#include "gui/views/stackedchart.hpp"

namespace ondavia::gui {

namespace {

// The page in millimetres from the paper's corner: margins 20 above and 15
// left, the header band 18.5 high, the chart box below it.
constexpr double kLeft = 15, kTop = 20;
// The title, the header texts and both summary rows span this width.
constexpr double kBandWidth = 267.2, kBandHeight = 18.5;
// The chart top works out to 20 + 18.5 + 1.3 = 39.8 mm.
constexpr double kChartLeft = kLeft + 0.3, kChartTop = kTop + kBandHeight + 1.3;
// The chart ends at 39.8 + 153.7 = 193.5 mm. The summary starts at 194.5 mm, and its two 4.6 mm
// rows end at 203.7 mm.
constexpr double kChartWidth = 266.7, kChartHeight = 153.7;
// The summary block: two rows of cells under the chart, inside the paper's
// lower margin.
constexpr double kSummaryTop = kChartTop + kChartHeight + 1.0, kSummaryRow = 4.6;

// Reads the text as UTF-8.
QString Utf8(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

// The first chart uses the whole-second time form with RPM shown; Fill rebuilds it when a file
// needs the other form.
TFrmDtgAnalyP_A1::TFrmDtgAnalyP_A1(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("FrmDtgAnalyP_A1"));
    Rebuild(false, true);
}

TFrmDtgAnalyP_A1::~TFrmDtgAnalyP_A1() = default;

void TFrmDtgAnalyP_A1::Rebuild(bool hundredths, bool rpmVisible) {
    // The time labels' form belongs to the chart's description: a file of
    // the other kind gets a chart of its own.
    plot_ = std::make_unique<QCustomPlot>();
    // The plot is then sized in logical pixels. For example, at 96 dpi the box becomes 266.7 /
    // 25.4 × 96 = 1008 by 153.7 / 25.4 × 96 ≈ 581 pixels.
    plot_->setObjectName(QStringLiteral("QRChartGraph"));
    // Laid out at the chart box's size in the screen's logical pixels, so
    // that fonts and lines come out on paper at their own sizes.
    plot_->resize(static_cast<int>(std::lround(kChartWidth / 25.4 * plot_->logicalDpiX())),
                  static_cast<int>(std::lround(kChartHeight / 25.4 * plot_->logicalDpiY())));
    QRChartGraph = new StackedChart(plot_.get(), ReportChartDescription(hundredths, rpmVisible));
    QRChartGraph->ApplyFont(ReportFont(10));
    // Only the time form is recorded; Fill applies RPM visibility on every call.
    hundredths_ = hundredths;
}

// Empties the chart's data but keeps the chart and its description.
void TFrmDtgAnalyP_A1::ReleaseSeries() { QRChartGraph->Clear(); }

// An empty company leaves the company line off the page, and empty items leave the summary off.
void TFrmDtgAnalyP_A1::SetSummary(const QString& company, std::vector<SummaryItem> items) {
    company_ = company;
    summary_ = std::move(items);
}

// A name wins over the business number, and a name of only spaces counts as empty. For example, a
// name of "  " with a business number gives the business-number line. The result is empty when
// neither is given.
QString ReportCompanyText(const QString& companyName, const std::string& businessNo) {
    if (!companyName.trimmed().isEmpty()) return QStringLiteral("회사명 : ") + companyName;
    if (!businessNo.empty()) return QStringLiteral("사업자번호 : ") + Utf8(businessNo);
    return {};
}

// The first row: a caption cell and the class and day figures; the second:
// the eleven counts. Each cell a label on the left and its value on the right.
void TFrmDtgAnalyP_A1::PaintSummary(QPainter& painter, double dotsPerMm) const {
    if (summary_.empty()) return;
    // At most eight items go in the first row. For example, 19 items give a first row of 8 items
    // plus the caption, which is 9 cells of 267.2 / 9 ≈ 29.7 mm, and a second row of 11 cells of ≈
    // 24.3 mm.
    const size_t firstRow = std::min<size_t>(8, summary_.size());
    const QFont label = ReportFont(8), bold = ReportFont(8, true), title = ReportFont(7, true);
    painter.save();
    QPen pen(Qt::black);
    // The line is 0.2 mm wide but never thinner than one device pixel.
    pen.setWidthF(std::max(1.0, 0.2 * dotsPerMm));
    painter.setPen(pen);
    auto row = [&](double top, const QString& caption, size_t from, size_t to) {
        const size_t cells = to - from + (caption.isEmpty() ? 0 : 1);
        const double width = kBandWidth / static_cast<double>(cells);
        // The outer frame covers the row; each item cell then draws its own left divider.
        painter.drawRect(QRectF(kLeft * dotsPerMm, top * dotsPerMm, kBandWidth * dotsPerMm,
                                kSummaryRow * dotsPerMm));
        double x = kLeft;
        const double textTop = top + 1.0;
        if (!caption.isEmpty()) {
            // The caption sits 0.3 mm lower than the cell texts and is centred.
            DrawReportText(painter, dotsPerMm, x + 1, textTop + 0.3, width - 2, caption, title,
                           Qt::AlignHCenter);
            x += width;
        }
        for (size_t i = from; i < to; ++i) {
            painter.drawLine(QPointF(x * dotsPerMm, top * dotsPerMm),
                             QPointF(x * dotsPerMm, (top + kSummaryRow) * dotsPerMm));
            // A label and its value share one cell, inset 1 mm on each side, with the label
            // aligned left and the value right.
            DrawReportText(painter, dotsPerMm, x + 1, textTop, width - 2, Utf8(summary_[i].label),
                           label, Qt::AlignLeft);
            DrawReportText(painter, dotsPerMm, x + 1, textTop, width - 2, Utf8(summary_[i].value),
                           bold, Qt::AlignRight);
            x += width;
        }
    };
    row(kSummaryTop, QStringLiteral("운행 요약 (파일 전체)"), 0, firstRow);
    // A second row is drawn only when there are more than eight items.
    if (summary_.size() > firstRow)
        row(kSummaryTop + kSummaryRow, QString(), firstRow, summary_.size());
    painter.restore();
}

void TFrmDtgAnalyP_A1::Fill(std::shared_ptr<const ChartSeries> series, const QString& carNo,
                            DateTime min, DateTime max, bool hundredths, bool rpmVisible) {
    // The chart is replaced only when the time form changes, because that form belongs to its
    // description.
    if (hundredths != hundredths_) Rebuild(hundredths, rpmVisible);
    QRChartGraph->SetRpmVisible(rpmVisible);
    QLblTitleName = Utf8(ReportTitle(hundredths));
    QLblCarNo = QStringLiteral("차량번호 : ") + carNo;
    QLblPrintTime = QStringLiteral("출력시간 : ") + Utf8(ReportTimeText(min, hundredths)) +
                    QStringLiteral(" ~ ") + Utf8(ReportTimeText(max, hundredths));
    // The series is set before the span.
    QRChartGraph->SetSeries(std::move(series));
    QRChartGraph->SetSpan(min, max);
}

QString TFrmDtgAnalyP_A1::DocumentName() const { return QLblTitleName; }

void TFrmDtgAnalyP_A1::PaintPage(QCPPainter& painter, double dotsPerMm) {
    DrawReportTitle(painter, dotsPerMm, kLeft, kTop + 0.8, kBandWidth, QLblTitleName,
                    ReportFont(16, true));
    const QFont label = ReportFont(10, true);
    // The car number runs up to where the span's box begins.
    DrawReportText(painter, dotsPerMm, kLeft + 4.5, kTop + 13.2, 141.3 - 4.5, QLblCarNo, label,
                   Qt::AlignLeft);
    // The print-time box runs from 141.3 to 263.3 mm past the margin, with its text aligned to the
    // right end.
    DrawReportText(painter, dotsPerMm, kLeft + 141.3, kTop + 13.2, 122, QLblPrintTime, label,
                   Qt::AlignRight);
    // The company stands at the band's left, level with the title.
    if (!company_.isEmpty())
        DrawReportText(painter, dotsPerMm, kLeft + 4.5, kTop + 2.5, 80, company_, label,
                       Qt::AlignLeft);
    PaintSummary(painter, dotsPerMm);
    // The chart box in device units; positions are in millimetres from the paper's corner.
    const QRectF box(kChartLeft * dotsPerMm, kChartTop * dotsPerMm, kChartWidth * dotsPerMm,
                     kChartHeight * dotsPerMm);
    QRChartGraph->Paint(&painter, box);
}

TFrmDtgAnalyP_A::TFrmDtgAnalyP_A(AppState& state, TFrmDtgAnalyP_A1& report, QWidget* parent)
    : ReportOptionsWindow(QStringLiteral("챠트 출력"), state, parent), report_(report) {
    setObjectName(QStringLiteral("FrmDtgAnalyP_A"));
    QGridLayout* grid = RangeLayout();
    QWidget* group = RangeGroup();
    LblCarNo = ValueLabel(QStringLiteral("LblCarNo"), group);
    LblStartTime = ValueLabel(QStringLiteral("LblStartTime"), group);
    LblEndTime = ValueLabel(QStringLiteral("LblEndTime"), group);
    grid->addWidget(new QLabel(QStringLiteral("차량번호"), group), 0, 0);
    grid->addWidget(LblCarNo, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("출력시간"), group), 1, 0);
    grid->addWidget(LblStartTime, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("~"), group), 1, 2);
    grid->addWidget(LblEndTime, 1, 3);
}

// Only stores the shares; the labels are filled when the dialog is next shown.
void TFrmDtgAnalyP_A::ShowFile(RecordingShare recording, SeriesShare series) {
    recording_ = std::move(recording);
    series_ = std::move(series);
}

void TFrmDtgAnalyP_A::ReleaseFile() {
    recording_.reset();
    series_.reset();
    summary_.clear();
    report_.ReleaseSeries();
    report_.SetSummary({}, {});
}

void TFrmDtgAnalyP_A::ShowSummary(std::vector<SummaryItem> items) { summary_ = std::move(items); }

// Without a recording the car number is empty.
QString TFrmDtgAnalyP_A::CarNo() const {
    return recording_ ? QString::fromStdString(recording_->header.carNo) : QString();
}

void TFrmDtgAnalyP_A::SetSpan(DateTime min, DateTime max) {
    min_ = min;
    max_ = max;
}

// The span is set before exec, so the FormShow call in showEvent displays it.
void TFrmDtgAnalyP_A::ShowChartReport(DateTime min, DateTime max) {
    SetSpan(min, max);
    exec();
}

void TFrmDtgAnalyP_A::showEvent(QShowEvent* event) {
    // The labels are filled before the base class handles the show.
    FormShow();
    ReportOptionsWindow::showEvent(event);
}

void TFrmDtgAnalyP_A::FormShow() {
    LblCarNo->setText(CarNo());
    // HundredthsData chooses which time form is shown.
    LblStartTime->setText(QString::fromStdString(ReportTimeText(min_, state_.HundredthsData)));
    LblEndTime->setText(QString::fromStdString(ReportTimeText(max_, state_.HundredthsData)));
}

void TFrmDtgAnalyP_A::PrepareReport() {
    // Without a series, the report gets an empty ChartSeries, so the chart still has data to draw.
    report_.Fill(series_ ? series_ : std::make_shared<const ChartSeries>(), CarNo(), min_, max_,
                 state_.HundredthsData, state_.ViewerSettings.RPMVisible);
    report_.SetSummary(
        ReportCompanyText(Utf8(state_.ViewerSettings.CompanyName),
                          recording_ ? recording_->header.businessNo : std::string()),
        summary_);
}

// For example, a loaded file "/data/trip.abc.dat" gives "trip.abc-chart.pdf" in PdfFolder, and no
// loaded file gives "chart-chart.pdf".
QString TFrmDtgAnalyP_A::SuggestedPdfName() const {
    const QFileInfo file(state_.LoadedFilePath);
    const QString base =
        file.completeBaseName().isEmpty() ? QStringLiteral("chart") : file.completeBaseName();
    return QDir(PdfFolder()).filePath(base + QStringLiteral("-chart.pdf"));
}

}  // namespace ondavia::gui
