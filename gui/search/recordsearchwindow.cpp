/*
 * A non-modal, always-on-top dialog that runs one of ten record checks over the rows of the
 * recording given to ShowFile. The checked radio button picks the SearchKind by its place in
 * radios_. Two of the buttons reveal an extra control, the state combo box or the digit field,
 * whose value goes into SearchOptions. BtnFindClick runs the search under a busy cursor and emits
 * RecordFound for each stepped hit, asking after each one whether to go on. It then shows a
 * summary and hides the window when that is answered Yes. Esc, Alt+X and Alt+F4 hide the window
 * rather than closing it.
 */
#include "gui/search/recordsearchwindow.hpp"

#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>

#include "gui/app/services.hpp"

namespace ondavia::gui {

namespace {
// The texts carry bare carriage returns as line breaks.
QString ForDisplay(const std::string& text) {
    // The summary joins its parts with "\r\r\r", which therefore shows as three line breaks.
    return QString::fromStdString(text).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}
}  // namespace

TFrmRecordSearch::TFrmRecordSearch(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("검색"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    setModal(false);
    setFixedSize(509, 291);
    // FormKeyDown returns true for the keys it handles, so those keys never reach the window's
    // controls.
    PreviewKeys(this, [this](QKeyEvent* key) { return FormKeyDown(key); });
    QFont f(QStringLiteral("굴림체"));
    f.setPixelSize(12);
    setFont(f);

    BtnFind = new QPushButton(QStringLiteral("찾기"), this);
    BtnFind->setGeometry(401, 8, 100, 50);
    // Clicking the button leaves focus where it was, for example in the digit field.
    BtnFind->setFocusPolicy(Qt::NoFocus);
    QFont bold = f;
    bold.setBold(true);
    BtnFind->setFont(bold);

    group_ = new QGroupBox(this);
    group_->setGeometry(8, 2, 388, 282);
    const char* captions[] = {"가속도 ( X축 : ±1.2G 이상  Y축 : ±0.5G 이상)",
                              "장치 이상 검사",
                              "거리/누적거리 오류",
                              "속도 오류 (오차율 ±2%초과)",
                              "RPM 오류 (오차율 ±2%초과)",
                              "자료(시간) 중복 또는 누락 오류",
                              "속도 차이가 초당 15km/h 이상 차이가 나는 경우",
                              "속도 5km/h 이상일때 GPS 좌표 중복",
                              "속도 5km/h 미만일때 GPS 좌표가 다른 경우",
                              "GPS 위치 정보 오류"};
    // This order must match the captions and the SearchKind numbering, because SelectedKind maps
    // the position in radios_ to the kind.
    QRadioButton** targets[] = {&RBtnAcceleration, &RBtnDeviceWrong,   &RBtnDistanceWrong,
                                &RBtnSPDErr,       &RBtnRPMErr,        &RBtnTimeErr,
                                &RBtnSPD15km,      &RBtn5kmOverGPSDup, &RBtn5kmUnderGPS,
                                &RBtnGPSDataError};
    for (int i = 0; i < 10; ++i) {
        auto* r = new QRadioButton(QString::fromUtf8(captions[i]), group_);
        // Each button sits 25 px below the previous one, so the tenth is at y = 15 + 25 × 9 = 240.
        r->move(10, 15 + 25 * i);
        r->adjustSize();
        *targets[i] = r;
        radios_.push_back(r);
        // Only clicked is connected, not toggled. The setChecked call on the first button
        // therefore runs no handler, and the extra controls stay hidden.
        connect(r, &QRadioButton::clicked, this, [this, r] { RBtnRadioBTNClick(r); });
    }
    RBtnAcceleration->setChecked(true);

    CBoxStateWrong = new QComboBox(group_);
    CBoxStateWrong->addItems({QStringLiteral("GPS (11)"), QStringLiteral("속도 (12)"),
                              QStringLiteral("RPM (13)"), QStringLiteral("센서 입력 (21)"),
                              QStringLiteral("GPS 제외"), QStringLiteral("전체")});
    // No state is chosen until the device check is first picked. RBtnRadioBTNClick then selects
    // index 4, "GPS 제외".
    CBoxStateWrong->setCurrentIndex(-1);
    CBoxStateWrong->setGeometry(150, 37, 140, 22);
    CBoxStateWrong->hide();

    MEdt01 = new QLineEdit(QStringLiteral("0"), group_);
    digitsOnly_ = new QRegularExpressionValidator(MEdt01);
    MEdt01->setValidator(digitsOnly_);
    MEdt01->setAlignment(Qt::AlignRight);
    QFont arial(QStringLiteral("Arial"));
    arial.setPixelSize(19);
    MEdt01->setFont(arial);
    MEdt01->setGeometry(250, 88, 80, 26);
    MEdt01->hide();

    connect(BtnFind, &QPushButton::clicked, this, [this] { BtnFindClick(); });
}

SearchKind TFrmRecordSearch::SelectedKind() const {
    for (size_t i = 0; i < radios_.size(); ++i)
        if (radios_[i]->isChecked()) return static_cast<SearchKind>(i + 1);
    return SearchKind::Acceleration;
}

void TFrmRecordSearch::RBtnRadioBTNClick(QRadioButton* sender) {
    CBoxStateWrong->setVisible(sender == RBtnDeviceWrong);
    MEdt01->setVisible(sender == RBtnSPDErr || sender == RBtnRPMErr);
    if (sender == RBtnDeviceWrong) {
        // A state chosen earlier is kept when the device check is picked again.
        if (CBoxStateWrong->currentIndex() < 0) CBoxStateWrong->setCurrentIndex(4);
        CBoxStateWrong->setFocus();
    } else if (sender == RBtnSPDErr || sender == RBtnRPMErr) {
        const bool rpm = sender == RBtnRPMErr;
        // Digits only: up to three for a speed, four for an engine speed.
        digitsOnly_->setRegularExpression(
            QRegularExpression(rpm ? QStringLiteral("\\d{0,4}") : QStringLiteral("\\d{0,3}")));
        MEdt01->setMaxLength(rpm ? 4 : 3);
        // Every switch between speed and RPM resets the text to its default of 100 or 2000.
        // Anything typed before is discarded.
        MEdt01->setText(rpm ? QStringLiteral("2000") : QStringLiteral("100"));
        // The field's top, 88 or 113, lies 2 px above the speed or RPM button's top (90 and 115).
        MEdt01->move(MEdt01->x(), rpm ? 118 - 5 : 93 - 5);
        MEdt01->setFocus();
    }
}

void TFrmRecordSearch::ShowFile(RecordingShare recording) { recording_ = std::move(recording); }

void TFrmRecordSearch::BtnFindClick() {
    // Without a recording the search runs over this empty row set.
    static const GridRows kNoRows;
    const GridRows& rows = recording_ ? recording_->rows : kNoRows;
    SearchOptions options;
    // The value stays -1 when the device check has never been picked.
    options.stateChoice = CBoxStateWrong->currentIndex();
    // The field may be empty, since the pattern allows zero digits.
    options.reference = MEdt01->text().toStdString();
    SearchRun run;
    {
        BusyCursor busy;
        run = RunSearch(rows, SelectedKind(), options);
    }
    bool stepping = true;
    for (const SearchHit& hit : run.hits) {
        if (!stepping) break;  // the count is already complete
        // Hits that are not stepped emit nothing and ask nothing; they only count in the summary.
        if (!hit.stepped) continue;
        emit RecordFound(static_cast<int>(hit.record));
        // Answering Yes goes on to the next stepped hit. Answering No stops the stepping.
        stepping = AskConfirm(this, ForDisplay(HitQuestion(rows, run, hit)), QMessageBox::Yes);
    }
    const std::string summary = SummaryText(run) + "\r\r\r" + kSearchClosingQuestion;
    // Answering No leaves the window open for another search.
    if (AskConfirm(this, ForDisplay(summary), QMessageBox::Yes)) hide();
}

bool TFrmRecordSearch::FormKeyDown(QKeyEvent* event) {
    // The modifiers must equal Alt exactly, so Alt+Shift+X does not close the window.
    const bool altOnly = event->modifiers() == Qt::AltModifier;
    if ((altOnly && (event->key() == Qt::Key_X || event->key() == Qt::Key_F4)) ||
        (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier)) {
        hide();
        return true;
    }
    return false;
}

}  // namespace ondavia::gui
