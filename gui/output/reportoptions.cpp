/*
 * Builds the options dialog shared by the reports, in code: a printer group, an empty range group
 * for the subclass, a paper group with the copy count, and a row of buttons. Each activation,
 * deferred through a zero timer, refills the printer list through the application's TPRINT_CLASS.
 * Print, preview and PDF each first commit the spin box's text and call the subclass's
 * PrepareReport, then render Page() to a QPrinter or a PDF file. The printer list and the spin box
 * are event-filtered: they get a focus tint, select-all on focus, and Enter or arrow keys that
 * move along order_.
 */
#include "gui/output/reportoptions.hpp"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "gui/app/services.hpp"
#include "gui/output/printclass.hpp"
#include "gui/output/reportpage.hpp"

namespace ondavia::gui {

namespace {

// The warning Print shows when no usable printer is found.
const char* const kNoPrinter = "설치된 프린터 드라이브가 없습니다.";

// The focus tint: the background ANDed with FED6D1 as the colour is stored
// blue-green-red, a light blue on white.
QColor Tinted(const QColor& c) { return QColor(c.red() & 0xD1, c.green() & 0xD6, c.blue() & 0xFE); }

// Qt::PlainText stops Qt from rendering a text that merely looks like HTML as markup.
QLabel* FixedLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

}  // namespace

ReportOptionsWindow::ReportOptionsWindow(const QString& caption, AppState& state, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      state_(state) {
    setWindowTitle(caption);
    setModal(true);
    // The vertical layout must exist before the Build helpers run, since each of them reaches it
    // through layout(); the call order here is the groups' top-to-bottom order.
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    BuildPrinterGroup();
    rangeGroup_ = new QGroupBox(QStringLiteral(" 인쇄범위 "), this);
    rangeGroup_->setObjectName(QStringLiteral("GroupRange"));
    rangeLayout_ = new QGridLayout(rangeGroup_);
    layout->addWidget(rangeGroup_);
    BuildPaperGroup();
    BuildButtons();

    // The list and the spin box are in the Tab chain but have ClickFocus, so Tab skips them.
    // order_ is also the ring MoveFocus walks, where the arrow keys can reach them.
    order_ = {CbBoxSelectPrinter, SEdtReportCount, BBtnPrint, BBtnPreview, BBtnPdf, BBtnClose};
    for (size_t i = 1; i < order_.size(); ++i)
        setTabOrder(order_[i - 1], order_[i]);

    ChoosePdfFile = [](QWidget* owner, const QString& suggested) {
        return QFileDialog::getSaveFileName(owner, QStringLiteral("PDF 저장"), suggested,
                                            QStringLiteral("PDF (*.pdf)"));
    };
    // The printer is a local of Preview and exec blocks until the preview is closed, so the
    // printer outlives every paint call.
    ShowPreview = [this](QPrinter& printer, const std::function<void(QPrinter*)>& paint) {
        QPrintPreviewDialog preview(&printer, this);
        connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, paint);
        preview.exec();
    };
}

// Prefers the listed data folder; otherwise the folder of the loaded file. For example, with an
// empty DataFilePath and "/d/x.dat" loaded, the result is "/d".
QString ReportOptionsWindow::PdfFolder() const {
    QString listed = QString::fromStdString(state_.ViewerSettings.DataFilePath);
    if (!listed.isEmpty()) return listed;
    return QFileInfo(state_.LoadedFilePath).path();
}

QLabel* ReportOptionsWindow::ValueLabel(const QString& name, QWidget* parent) {
    QLabel* label = FixedLabel(QString(), parent);
    label->setObjectName(name);
    // The minimum width and the panel frame keep an empty value label visible as a box.
    label->setMinimumWidth(180);
    label->setFrameShape(QFrame::StyledPanel);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

void ReportOptionsWindow::BuildPrinterGroup() {
    auto* group = new QGroupBox(QStringLiteral(" 프린터 "), this);
    group->setObjectName(QStringLiteral("GroupPrinter"));
    auto* grid = new QGridLayout(group);
    CbBoxSelectPrinter = new QComboBox(group);
    CbBoxSelectPrinter->setObjectName(QStringLiteral("CbBoxSelectPrinter"));
    CbBoxSelectPrinter->setEditable(false);
    CbBoxSelectPrinter->setMinimumWidth(260);
    // Reached by mouse and the arrow keys, never by Tab.
    CbBoxSelectPrinter->setFocusPolicy(Qt::ClickFocus);
    CbBoxSelectPrinter->installEventFilter(this);
    grid->addWidget(FixedLabel(QStringLiteral("프린트명"), group), 0, 0);
    grid->addWidget(CbBoxSelectPrinter, 0, 1);
    // Only a change that is not blocked counts as the user's pick; FormActivate blocks this signal
    // while it refills the list.
    connect(CbBoxSelectPrinter, &QComboBox::currentIndexChanged, this,
            &ReportOptionsWindow::CbBoxSelectPrinterChange);
    static_cast<QVBoxLayout*>(layout())->addWidget(group);
}

void ReportOptionsWindow::BuildPaperGroup() {
    auto* group = new QGroupBox(QStringLiteral(" 용지 및 옵션 "), this);
    group->setObjectName(QStringLiteral("GroupPaper"));
    auto* grid = new QGridLayout(group);
    grid->setHorizontalSpacing(14);
    grid->addWidget(FixedLabel(QStringLiteral("출력용지"), group), 0, 0);
    grid->addWidget(FixedLabel(QStringLiteral("A4"), group), 0, 1);
    grid->addWidget(FixedLabel(QStringLiteral("용지방향"), group), 0, 2);
    grid->addWidget(FixedLabel(QStringLiteral("넓게 출력"), group), 0, 3);
    grid->addWidget(FixedLabel(QStringLiteral("매수"), group), 0, 4);
    SEdtReportCount = new QSpinBox(group);
    SEdtReportCount->setObjectName(QStringLiteral("SEdtReportCount"));
    // The number of copies is kept between 1 and 10 and starts at 1.
    SEdtReportCount->setRange(1, 10);
    SEdtReportCount->setValue(1);
    SEdtReportCount->setToolTip(QStringLiteral("출력물 매수"));
    SEdtReportCount->setFocusPolicy(Qt::ClickFocus);
    SEdtReportCount->installEventFilter(this);
    // The focus and keys go to the spin box's inner line edit, so it is filtered too; eventFilter
    // maps it back to the spin box through its parent.
    if (auto* edit = SEdtReportCount->findChild<QLineEdit*>()) edit->installEventFilter(this);
    grid->addWidget(SEdtReportCount, 0, 5);
    static_cast<QVBoxLayout*>(layout())->addWidget(group);
}

void ReportOptionsWindow::BuildButtons() {
    auto* row = new QHBoxLayout;
    auto button = [&](const char* name, const QString& text, const QString& hint) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(hint);
        b->setFocusPolicy(Qt::StrongFocus);
        row->addWidget(b);
        return b;
    };
    BBtnPrint =
        button("BBtnPrint", QStringLiteral("인쇄(&P)"), QStringLiteral("프린터로 출력하기"));
    BBtnPreview =
        button("BBtnPreview", QStringLiteral("미리보기(&V)"), QStringLiteral("화면으로 미리보기"));
    BBtnPdf = button("BBtnPdf", QStringLiteral("PDF 저장"), QStringLiteral("PDF 파일로 저장하기"));
    BBtnClose = button("BBtnClose", QStringLiteral("닫기(&X)"), QStringLiteral("인쇄 작업 종료"));
    // All three buttons share one handler, which dispatches on the button pressed.
    for (QPushButton* b : {BBtnPrint, BBtnPreview, BBtnPdf})
        connect(b, &QPushButton::clicked, this, [this, b] { BBtnPrintClick(b); });
    connect(BBtnClose, &QPushButton::clicked, this, &QDialog::close);
    static_cast<QVBoxLayout*>(layout())->addLayout(row);
}

void ReportOptionsWindow::showEvent(QShowEvent* event) {
    // Reset on every showing, so each showing may warn once. The centring comes after the base
    // showEvent, once frameGeometry has its size.
    warned_ = false;
    QDialog::showEvent(event);
    if (QScreen* s = screen()) {
        QRect r = frameGeometry();
        r.moveCenter(s->availableGeometry().center());
        move(r.topLeft());
    }
}

bool ReportOptionsWindow::event(QEvent* event) {
    // After the activation has been handled: the warning it may show is a
    // window of its own.
    if (event->type() == QEvent::WindowActivate)
        QTimer::singleShot(0, this, &ReportOptionsWindow::FormActivate);
    return QDialog::event(event);
}

void ReportOptionsWindow::FormActivate() {
    TPRINT_CLASS* print = state_.PrintClass;
    // Without a print class the list is left as it is.
    if (!print) return;
    // Closing the warning activates the window again: one warning per showing.
    if (warned_ && print->InstalledPrinters().isEmpty()) return;
    int index;
    {
        const QSignalBlocker quiet(CbBoxSelectPrinter);  // filling is not a choice
        // FillPrinterList shows its own warning and returns -1 when nothing is installed.
        index = print->FillPrinterList(CbBoxSelectPrinter, this);
    }
    if (index == -1) {
        warned_ = true;
        return;
    }
    BBtnPrint->setFocus(Qt::ActiveWindowFocusReason);
}

void ReportOptionsWindow::CbBoxSelectPrinterChange() {
    if (state_.PrintClass) state_.PrintClass->SelectPrinter(CbBoxSelectPrinter);
}

void ReportOptionsWindow::BBtnPrintClick(QAbstractButton* sender) {
    // Pressed by its accelerator: leaving the editor first finishes its input.
    if (focusWidget() != sender) sender->setFocus(Qt::ShortcutFocusReason);
    // Commits a count that was typed but not yet accepted, so value() reads the number on screen.
    SEdtReportCount->interpretText();
    // Runs before every action, so each page reflects the current range.
    PrepareReport();
    if (sender == BBtnPrint)
        Print();
    else if (sender == BBtnPreview)
        Preview();
    else if (sender == BBtnPdf)
        SavePdf();
}

void ReportOptionsWindow::Print() {
    QPrinter printer(QPrinter::HighResolution);
    if (state_.PrintClass) state_.PrintClass->ApplyToReport(printer, SEdtReportCount->value());
    // No printer means an empty installed list, an empty name or an invalid QPrinter; each one
    // stops printing with the warning.
    const bool none = state_.PrintClass ? state_.PrintClass->InstalledPrinters().isEmpty()
                                        : QPrinterInfo::availablePrinterNames().isEmpty();
    if (none || printer.printerName().isEmpty() || !printer.isValid()) {
        ShowWarning(this, QString::fromUtf8(kNoPrinter));
        return;
    }
    PrepareReportDevice(printer);
    printer.setDocName(Page().DocumentName());
    BusyCursor busy;
    if (!RenderReportPage(Page(), printer))
        ShowError(this, QStringLiteral("인쇄하지 못했습니다: ") + printer.printerName());
}

void ReportOptionsWindow::Preview() {
    QPrinter printer(QPrinter::HighResolution);
    if (state_.PrintClass) state_.PrintClass->ApplyToReport(printer, SEdtReportCount->value());
    PrepareReportDevice(printer);
    printer.setDocName(Page().DocumentName());
    // Called whenever the preview asks for its pages, so each request renders the page again.
    ShowPreview(printer, [this](QPrinter* p) { RenderReportPage(Page(), *p); });
}

void ReportOptionsWindow::SavePdf() {
    // An empty answer means the dialog was cancelled.
    QString path = ChoosePdfFile(this, SuggestedPdfName());
    if (path.isEmpty()) return;
    // Adds .pdf only when there is no suffix: "report" becomes "report.pdf", but "report.v1" stays
    // as typed.
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".pdf");
    bool saved;
    {
        BusyCursor busy;
        saved = SaveReportPdf(Page(), path);
    }
    if (!saved) ShowError(this, QStringLiteral("PDF 파일을 저장하지 못했습니다.\n") + path);
}

// Saves an editor's palette only once, so a repeated FocusIn never stores the tinted palette;
// FocusOut restores the saved one exactly and drops it.
void ReportOptionsWindow::Tint(QWidget* editor, bool on) {
    auto it = std::find_if(saved_.begin(), saved_.end(),
                           [editor](const auto& s) { return s.first == editor; });
    if (on) {
        if (it != saved_.end()) return;  // already tinted
        const QPalette before = editor->palette();
        saved_.emplace_back(editor, before);
        QPalette tinted = before;
        // A list draws on the button colour, an editor on the base colour.
        tinted.setColor(QPalette::Base, Tinted(before.color(QPalette::Base)));
        tinted.setColor(QPalette::Button, Tinted(before.color(QPalette::Button)));
        editor->setPalette(tinted);
    } else if (it != saved_.end()) {
        editor->setPalette(it->second);
        saved_.erase(it);
    }
}

bool ReportOptionsWindow::eventFilter(QObject* watched, QEvent* event) {
    QWidget* editor = nullptr;
    if (watched == CbBoxSelectPrinter) editor = CbBoxSelectPrinter;
    // Matches the spin box itself or any direct child of it, such as its line edit.
    if (watched == SEdtReportCount || watched->parent() == SEdtReportCount)
        editor = SEdtReportCount;
    if (!editor) return QDialog::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::FocusIn:
            Tint(editor, true);
            // The select-all is deferred so it runs after the spin box's own focus and mouse
            // handling, which would otherwise clear the selection.
            if (editor == SEdtReportCount)
                QTimer::singleShot(0, SEdtReportCount, &QAbstractSpinBox::selectAll);
            break;
        case QEvent::FocusOut:
            Tint(editor, false);
            break;
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            if (editor == SEdtReportCount)
                QTimer::singleShot(0, SEdtReportCount, &QAbstractSpinBox::selectAll);
            break;
        case QEvent::KeyPress:
            // Returning true swallows the key before the editor sees it.
            if (EditorKey(editor, static_cast<QKeyEvent*>(event))) return true;
            break;
        default:
            break;
    }
    return QDialog::eventFilter(watched, event);
}

bool ReportOptionsWindow::EditorKey(QWidget* editor, QKeyEvent* key) {
    // Keys with Alt or Ctrl pass through to the accelerators.
    if (key->modifiers() & (Qt::AltModifier | Qt::ControlModifier)) return false;
    const bool list = editor == CbBoxSelectPrinter;
    switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter moves only to widgets that have TabFocus, which skips the list and the spin
            // box; from BBtnClose it wraps around to BBtnPrint.
            MoveFocus(editor, 1, true);
            return true;
        case Qt::Key_Down:
            MoveFocus(editor, 1, false);
            return true;
        case Qt::Key_Up:
            // In the list, Up is swallowed without moving the focus or changing the selection.
            if (!list) MoveFocus(editor, -1, false);
            return true;
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Space: {
            if (!list) return false;
            const int n = CbBoxSelectPrinter->count();
            if (n > 0) {
                // Cycles the list with wrap-around. With n = 3, Right at index 2 gives (2+1+3)%3 =
                // 0, and Left at index 0 gives (0-1+3)%3 = 2. Space steps forward like Right; in
                // the spin box these keys are passed on.
                const int step = key->key() == Qt::Key_Left ? -1 : 1;
                CbBoxSelectPrinter->setCurrentIndex(
                    (CbBoxSelectPrinter->currentIndex() + step + n) % n);
            }
            return true;
        }
        default:
            return false;
    }
}

// Walks order_ as a ring from the position of from, trying at most n-1 widgets and skipping
// disabled or hidden ones. For example, from SEdtReportCount (position 1) with step 1, the first
// candidate is BBtnPrint.
void ReportOptionsWindow::MoveFocus(QWidget* from, int step, bool tabStopsOnly) {
    const int n = static_cast<int>(order_.size());
    const int at = static_cast<int>(std::find(order_.begin(), order_.end(), from) - order_.begin());
    for (int k = 1; k < n; ++k) {
        // The double modulo keeps a backward step non-negative: at 0 with step -1 gives
        // ((-1)%6+6)%6 = 5, which is BBtnClose.
        QWidget* w = order_[static_cast<size_t>(((at + step * k) % n + n) % n)];
        if (!w->isEnabled() || w->isHidden()) continue;
        if (tabStopsOnly && !(w->focusPolicy() & Qt::TabFocus)) continue;
        w->setFocus(step > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return;
    }
}

}  // namespace ondavia::gui
