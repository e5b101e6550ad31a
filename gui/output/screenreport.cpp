/*
 * Builds the screen report. CaptureMainWindow grabs the part of the main window below a given
 * line. TFrmDtgAnalyP_B keeps that picture together with the file name and the car number, and
 * shows them in its options window. TFrmDtgAnalyP_B1 paints the page. The car number arrives
 * through ShowFile, and the picture and file name through SetImage or PrintWindowImage.
 * PrepareReport joins them into the page's texts. PaintPage lays the title, the car-number line
 * and the framed picture out in millimetres, then scales them by the device's dots per millimetre.
 */
#include "gui/output/screenreport.hpp"

#include <qcustomplot.h>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>

#include "core/output/reporttext.hpp"

namespace ondavia::gui {

namespace {

// The page in millimetres from the paper's corner: margins 10 above and 15
// left, the header band 13.2 high, the framed picture below it.
constexpr double kLeft = 15, kTop = 10;
// With kLeft at 15 the band ends at 282.2 mm, on a landscape A4 page 297 mm wide.
constexpr double kBandWidth = 267.2, kBandHeight = 13.2;

}  // namespace

QPixmap CaptureMainWindow(QWidget* mainWindow, int topLineY) {
    const QRect client = mainWindow->rect();
    // A negative line starts the grab at the top, and a line past the bottom leaves an empty
    // rectangle.
    const int top = std::clamp(topLineY, 0, client.height());
    const QRect below(0, top, client.width(), client.height() - top);
    // An empty rectangle would make grab() take the whole window.
    if (below.isEmpty()) return {};
    return mainWindow->grab(below);
}

TFrmDtgAnalyP_B1::TFrmDtgAnalyP_B1(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("FrmDtgAnalyP_B1"));
}

QRectF TFrmDtgAnalyP_B1::PictureBoxMm() {
    // The box sits 0.3 mm inside the band's left edge and just under the band: left 15.3, top 10 +
    // 13.2 + 0.3 = 23.5, right edge 282.0 (inside the band's 282.2), bottom 199.4 on the 210 mm
    // high page.
    return {kLeft + 0.3, kTop + kBandHeight + 0.3, 266.7, 175.9};
}

void TFrmDtgAnalyP_B1::Fill(bool hundredths, const QString& carNoText) {
    QLblTitleName = QString::fromStdString(ReportTitle(hundredths));
    QLblCarNo = carNoText;
}

QString TFrmDtgAnalyP_B1::DocumentName() const { return QLblTitleName; }

void TFrmDtgAnalyP_B1::PaintPage(QCPPainter& painter, double dotsPerMm) {
    // The title sits 0.8 mm below the top margin. It is centred and underlined across the band's
    // width.
    DrawReportTitle(painter, dotsPerMm, kLeft, kTop + 0.8, kBandWidth, QLblTitleName,
                    ReportFont(15, true));
    // The indent of 4.5 mm is also taken off the width, so the line's box still ends at the band's
    // right edge.
    DrawReportText(painter, dotsPerMm, kLeft + 4.5, kTop + 9.3, kBandWidth - 4.5, QLblCarNo,
                   ReportFont(10), Qt::AlignLeft);
    const QRectF mm = PictureBoxMm();
    // Millimetres become device units here. At the PDF writer's 1200 dpi, dotsPerMm is about
    // 47.24, so the box's left of 15.3 mm lands near 722.8.
    const QRectF box(mm.left() * dotsPerMm, mm.top() * dotsPerMm, mm.width() * dotsPerMm,
                     mm.height() * dotsPerMm);
    painter.save();
    // The whole pixmap is stretched into the box, whatever its aspect ratio. With no picture, only
    // the frame is drawn.
    if (!QRImageWindow.isNull())
        painter.drawPixmap(box, QRImageWindow, QRectF(QRImageWindow.rect()));
    QPen frame(Qt::black);
    // The frame stays 0.25 mm wide at any resolution.
    frame.setWidthF(0.25 * dotsPerMm);
    painter.setPen(frame);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(box);
    painter.restore();
}

TFrmDtgAnalyP_B::TFrmDtgAnalyP_B(AppState& state, TFrmDtgAnalyP_B1& report, QWidget* parent)
    : ReportOptionsWindow(QStringLiteral("화면 출력"), state, parent), report_(report) {
    setObjectName(QStringLiteral("FrmDtgAnalyP_B"));
    QGridLayout* grid = RangeLayout();
    QWidget* group = RangeGroup();
    LblCarNo = ValueLabel(QStringLiteral("LblCarNo"), group);
    LblFileName = ValueLabel(QStringLiteral("LblFileName"), group);
    LblFileName->setMinimumWidth(300);
    grid->addWidget(new QLabel(QStringLiteral("차량번호"), group), 0, 0);
    grid->addWidget(LblCarNo, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("파일이름"), group), 1, 0);
    grid->addWidget(LblFileName, 1, 1);
}

void TFrmDtgAnalyP_B::SetImage(const QString& path, const QPixmap& picture) {
    fileName_ = QString::fromStdString(ondavia::ReportFileName(path.toStdString()));
    report_.SetPicture(picture);
}

void TFrmDtgAnalyP_B::ShowFile(const RecordingShare& recording) {
    // With no recording the car number becomes empty.
    carNo_ = recording ? QString::fromStdString(recording->header.carNo) : QString();
}

void TFrmDtgAnalyP_B::PrintWindowImage(const QString& path, const QPixmap& picture) {
    SetImage(path, picture);
    exec();
}

void TFrmDtgAnalyP_B::showEvent(QShowEvent* event) {
    // FormShow runs before the base class's handler, so the labels show the latest car number and
    // file name each time the window appears.
    FormShow();
    ReportOptionsWindow::showEvent(event);
}

void TFrmDtgAnalyP_B::FormShow() {
    LblCarNo->setText(QStringLiteral("  ") + carNo_);
    LblFileName->setText(QStringLiteral("  ") + fileName_);
}

void TFrmDtgAnalyP_B::PrepareReport() {
    report_.Fill(state_.HundredthsData, QStringLiteral("차량번호 : ") + carNo_.trimmed() +
                                            QStringLiteral(" (") + fileName_.trimmed() +
                                            QStringLiteral(")"));
}

QString TFrmDtgAnalyP_B::SuggestedPdfName() const {
    // completeBaseName drops only the last suffix, so "a.b.txt" gives "a.b-screen.pdf". With no
    // file name the result is "screen-screen.pdf".
    const QString base = QFileInfo(fileName_).completeBaseName();
    return QDir(PdfFolder())
        .filePath((base.isEmpty() ? QStringLiteral("screen") : base) +
                  QStringLiteral("-screen.pdf"));
}

}  // namespace ondavia::gui
