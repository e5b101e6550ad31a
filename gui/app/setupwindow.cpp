/*
 * A modal dialog edits four viewer settings held in AppState: the company name, the map choice,
 * the GPS view and the no-car-track option. On save, it writes them to the settings file in one
 * replacement. The constructor installs the dialog as an application-wide event filter. Key
 * presses then pass through KeyHook and ComponentKeyDown, which move focus along the fixed order
 * in controls_, and focus changes tint the name edit and the check boxes. Each show that the
 * application itself makes re-centres the dialog and reloads the fields through FormShow.
 * SBtnSetupClick runs the dialog and then redraws the route or updates the status panel as needed.
 */
#include "gui/app/setupwindow.hpp"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStandardItemModel>
#include <algorithm>

#include "core/viewer/setuprules.hpp"
#include "gui/app/services.hpp"
#include "gui/views/mapview.hpp"

namespace ondavia::gui {

namespace {

// This is the name length a fresh window accepts; FormShow raises it when the stored name is
// longer.
constexpr int kCompanyNameLength = 30;

// Both the main Return key and the keypad Enter count as Enter for moving between fields.
bool IsEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

// Adds a red note line across the left part of the window at height y. Plain text format makes any
// markup-like characters show literally.
QLabel* Note(const QString& text, QWidget* parent, int y) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(16, y, 548, 18);
    label->setTextFormat(Qt::PlainText);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, Qt::red);
    label->setPalette(p);
    return label;
}

}  // namespace

QColor TFrmDtgAnalySetup::FocusTint() { return QColor(209, 214, 254); }

TFrmDtgAnalySetup::TFrmDtgAnalySetup(AppState& state, QWidget* parent)
    : QDialog(parent), state_(state) {
    setWindowTitle(QStringLiteral("환경 설정"));
    // A single fixed border with the system menu only.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // The size is fixed because every child is placed by absolute pixel geometry, with no layout
    // to reflow it.
    setFixedSize(692, 267);
    setModal(true);
    QFont font(QStringLiteral("굴림체"));
    font.setPixelSize(12);
    setFont(font);
    QFont bold = font;
    bold.setBold(true);

    LblCompanyName = new QLabel(QStringLiteral("회사명"), this);
    LblCompanyName->setFont(bold);
    LblCompanyName->setGeometry(16, 14, 200, 18);
    EdtCompanyName = new QLineEdit(this);
    EdtCompanyName->setGeometry(16, 34, 420, 24);
    EdtCompanyName->setMaxLength(kCompanyNameLength);

    CBoxSelectMap = new QComboBox(this);
    CBoxSelectMap->setGeometry(16, 72, 420, 24);
    CBoxSelectMap->setEditable(false);
    // Each entry's item data is its selectMap value, and BBtnSaveClick reads it back through
    // currentData.
    for (const MapChoice& choice : MapChoices()) {
        // A build without the browser engine draws only the keyless map: the
        // other entries stay in the list, marked, and cannot be chosen.
        const bool available = BrowserEngineBuilt() || choice.selectMap == kSelectMapKeyless;
        CBoxSelectMap->addItem(QString::fromUtf8(choice.caption) +
                                   (available ? QString() : QStringLiteral(" (사용할 수 없음)")),
                               choice.selectMap);
        if (!available) {
            // The enabled flag lives on the item in the combo's model. If the model is not a
            // QStandardItemModel, nothing is disabled and the entry stays selectable.
            auto* model = qobject_cast<QStandardItemModel*>(CBoxSelectMap->model());
            // The item just added is the last one, at count() - 1.
            if (QStandardItem* item = model ? model->item(CBoxSelectMap->count() - 1) : nullptr)
                item->setEnabled(false);
        }
    }

    ChkBoxGpsView = new QCheckBox(QStringLiteral("GPS 데이터를 지도에 출력"), this);
    ChkBoxGpsView->setGeometry(16, 110, 420, 22);
    ChkBoxNoCarTrack = new QCheckBox(QStringLiteral("주행 궤적 제외"), this);
    ChkBoxNoCarTrack->setGeometry(16, 136, 420, 22);

    LblNote1 = Note(QStringLiteral(">>  운행기록 자료중 GPS 자료는 다음지도 또는 구글지도를 "
                                   "이용하여 출력할 수 있습니다."),
                    this, 176);
    LblNote2 =
        Note(QStringLiteral("    지도를 사용 하시려면 위의 항목에 체크하시면 됩니다."), this, 198);

    // A sunken vertical line at x 570 to 574 separates the fields from the button column.
    BevelButtons = new QFrame(this);
    BevelButtons->setFrameShape(QFrame::VLine);
    BevelButtons->setFrameShadow(QFrame::Sunken);
    BevelButtons->setGeometry(570, 8, 4, 228);

    BBtnSave = new QPushButton(QStringLiteral("변경(&S)"), this);
    BBtnSave->setFont(bold);
    BBtnSave->setGeometry(584, 12, 96, 36);
    BBtnClose = new QPushButton(QStringLiteral("닫기(&X)"), this);
    BBtnClose->setFont(bold);
    BBtnClose->setGeometry(584, 54, 96, 36);
    // Enter moves between the fields; a button is pressed with the mouse,
    // Space or its accelerator only.
    for (QPushButton* b : {BBtnSave, BBtnClose}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    // Two sunken panels fill the bottom row: the first spans 0 to 344, the second 346 to 692,
    // which is the dialog's full width.
    for (int i = 0; i < 2; ++i) {
        StatusPanels[i] = new QLabel(this);
        StatusPanels[i]->setTextFormat(Qt::PlainText);
        StatusPanels[i]->setFrameShape(QFrame::Panel);
        StatusPanels[i]->setFrameShadow(QFrame::Sunken);
        StatusPanels[i]->setGeometry(i == 0 ? 0 : 346, 245, i == 0 ? 344 : 346, 22);
    }

    // This order is the tab order and the Enter/arrow order. Focus and ComponentKeyDown index into
    // it, and eventFilter uses membership in it to decide which widgets it handles.
    controls_[0] = EdtCompanyName;
    controls_[1] = CBoxSelectMap;
    controls_[2] = ChkBoxGpsView;
    controls_[3] = ChkBoxNoCarTrack;
    controls_[4] = BBtnSave;
    controls_[5] = BBtnClose;
    // Chains the six controls with five calls, so that 0 → 1 → … → 5.
    for (int i = 0; i + 1 < 6; ++i)
        setTabOrder(controls_[i], controls_[i + 1]);

    connect(BBtnSave, &QPushButton::clicked, this, [this] { BBtnSaveClick(); });
    connect(BBtnClose, &QPushButton::clicked, this, [this] { BBtnCloseClick(); });

    // The key hook sees every key before the control it is meant for, as
    // long as the window exists.
    qApp->installEventFilter(this);
}

// Stops the application-wide filter that the constructor installed.
TFrmDtgAnalySetup::~TFrmDtgAnalySetup() { qApp->removeEventFilter(this); }

// Loads every field from ViewerSettings, so a reopened window shows the stored values and not
// earlier unsaved edits.
void TFrmDtgAnalySetup::FormShow() {
    const TDtgSetValue& s = state_.ViewerSettings;
    const QString name = QString::fromStdString(s.CompanyName);
    // A longer name from a hand-edited file is shown whole, never cut.
    EdtCompanyName->setMaxLength(std::max(kCompanyNameLength, static_cast<int>(name.size())));
    EdtCompanyName->setText(name);
    // If this leaves no entry selected, BBtnSaveClick keeps the stored SelectMap unchanged.
    CBoxSelectMap->setCurrentIndex(MapChoiceIndex(s.SelectMap));
    ChkBoxGpsView->setChecked(s.GpsView);
    ChkBoxNoCarTrack->setChecked(s.NoCarTrack);
    // Focus starts on Close; Enter there moves on to the name edit rather than closing.
    BBtnClose->setFocus();
}

// ViewerSettings takes the edited values before the file is written, so it holds them whatever the
// write's outcome. On failure the dialog stays open; on success it closes as accepted.
void TFrmDtgAnalySetup::BBtnSaveClick() {
    TDtgSetValue& s = state_.ViewerSettings;
    s.CompanyName = EdtCompanyName->text().toStdString();
    // No entry selected (a value the list does not know): the value stays.
    if (CBoxSelectMap->currentIndex() >= 0) s.SelectMap = CBoxSelectMap->currentData().toInt();
    s.GpsView = ChkBoxGpsView->isChecked();
    s.NoCarTrack = ChkBoxNoCarTrack->isChecked();

    // The four keys go in one replacement of the file: when it cannot be
    // written, the file keeps all it held. The window reports the failure.
    state_.ReportSettingsErrors = false;
    const bool written = state_.WriteValues({
        {kSectionCompany, kKeyCompanyName, EdtCompanyName->text().toStdString()},
        {kSectionGeneral, kKeySelectMap, std::to_string(s.SelectMap)},
        {kSectionGeneral, kKeyGpsView, s.GpsView ? "1" : "0"},
        {kSectionGeneral, kKeyNoCarTrack, s.NoCarTrack ? "1" : "0"},
    });
    // The flag is restored right after the write, on both success and failure.
    state_.ReportSettingsErrors = true;
    if (!written) {
        ShowError(this, QStringLiteral("설정 파일에 저장할 수 없습니다.   \n\n%1")
                            .arg(state_.SettingsFilePath));
        return;
    }
    ShowInfo(this, QStringLiteral("변경된 설정 내용을 저장하였습니다.\n\n"
                                  "사용할 지도를 변경한 경우에는 [Ondavia]를 다시 실행 하세요."));
    // An Accepted result from exec therefore always means the file was written.
    accept();
}

// Closing leaves ViewerSettings as it was.
void TFrmDtgAnalySetup::BBtnCloseClick() { reject(); }

// Wraps the index around the six controls. For example, -1 gives (−1 + 6) % 6 = 5, which is Close,
// and 6 gives 12 % 6 = 0, which is the name edit.
void TFrmDtgAnalySetup::Focus(int index) { controls_[(index + 6) % 6]->setFocus(); }

// Runs for every key before the membership check. Left and Right on the two buttons wrap the same
// way as Down on Close and Up on Save. Returning true consumes the key.
bool TFrmDtgAnalySetup::KeyHook(QObject* receiver, int key) {
    if (receiver == BBtnClose && (key == Qt::Key_Right || key == Qt::Key_Down)) {
        EdtCompanyName->setFocus();
        return true;
    }
    if (receiver == BBtnSave && (key == Qt::Key_Left || key == Qt::Key_Up)) {
        ChkBoxNoCarTrack->setFocus();
        return true;
    }
    return false;
}

bool TFrmDtgAnalySetup::ComponentKeyDown(QWidget* control, int key) {
    // The index is 6 when the control is not in the list; eventFilter only passes members, so it
    // lies between 0 and 5.
    const int index = static_cast<int>(std::find(controls_, controls_ + 6, control) - controls_);
    // In the combo box, Up and Down leave the box instead of changing the entry, and Left and
    // Right step through entries that can be chosen.
    if (control == CBoxSelectMap) {
        const int current = CBoxSelectMap->currentIndex();
        if (IsEnter(key) || key == Qt::Key_Down) {
            ChkBoxGpsView->setFocus();
        } else if (key == Qt::Key_Up) {
            EdtCompanyName->setFocus();
        } else if (key == Qt::Key_Left || key == Qt::Key_Right) {
            // The next entry that can be chosen that way; on the last one the
            // selection stays.
            const int step = key == Qt::Key_Left ? -1 : 1;
            const auto* model = qobject_cast<const QStandardItemModel*>(CBoxSelectMap->model());
            // For example, with three entries where entry 1 is disabled and entry 0 selected,
            // Right skips 1 and selects 2. On the last entry the loop never runs, and with nothing
            // selected Right starts at entry 0.
            for (int i = current + step; i >= 0 && i < CBoxSelectMap->count(); i += step) {
                const QStandardItem* item = model ? model->item(i) : nullptr;
                // An entry with no standard item behind it counts as selectable.
                if (!item || item->isEnabled()) {
                    CBoxSelectMap->setCurrentIndex(i);
                    break;
                }
            }
        } else {
            // Any other key goes on to the combo box itself.
            return false;
        }
        return true;
    }
    // Enter on a check box moves on instead of toggling it.
    if (IsEnter(key) || key == Qt::Key_Down) {
        Focus(index + 1);
        return true;
    }
    if (key == Qt::Key_Up) {
        Focus(index - 1);
        return true;
    }
    return false;
}

// Only the name edit and the check boxes are tinted; the combo box and the buttons keep their
// look.
void TFrmDtgAnalySetup::ComponentEnter(QWidget* control) {
    QPalette p = control->palette();
    if (control == EdtCompanyName) {
        p.setColor(QPalette::Base, FocusTint());
    } else if (qobject_cast<QCheckBox*>(control)) {
        // A check box fills its background from its own role (the button
        // colour), not from the window colour.
        p.setColor(QPalette::Window, FocusTint());
        p.setColor(control->backgroundRole(), FocusTint());
        // Without auto-fill, the check box would not paint its background role, and the tint would
        // not show.
        control->setAutoFillBackground(true);
    } else {
        return;
    }
    control->setPalette(p);
}

// Restores the colours from the dialog's own palette. Check boxes return to the dialog's button
// colour and keep auto-fill switched on.
void TFrmDtgAnalySetup::ComponentExit(QWidget* control) {
    QPalette p = control->palette();
    if (control == EdtCompanyName)
        p.setColor(QPalette::Base, palette().color(QPalette::Base));
    else if (qobject_cast<QCheckBox*>(control)) {
        p.setColor(QPalette::Window, palette().color(QPalette::Button));  // button face
        p.setColor(control->backgroundRole(), palette().color(QPalette::Button));
    } else
        return;
    control->setPalette(p);
}

bool TFrmDtgAnalySetup::eventFilter(QObject* watched, QEvent* event) {
    auto* control = qobject_cast<QWidget*>(watched);
    // Events for any object in the application arrive here; only the six listed controls get focus
    // tinting and field navigation.
    const bool ours = control && std::find(controls_, controls_ + 6, control) != controls_ + 6;
    switch (event->type()) {
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            // Keys held with Alt, Ctrl or Meta pass through untouched, so accelerators such as
            // Alt+S still reach their buttons.
            if (key->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier))
                break;
            if (KeyHook(watched, key->key())) return true;
            if (ours && ComponentKeyDown(control, key->key())) return true;
            break;
        }
        case QEvent::FocusIn:
            if (ours) ComponentEnter(control);
            break;
        case QEvent::FocusOut:
            if (ours) ComponentExit(control);
            break;
        case QEvent::MouseButtonRelease:
            // A click into the name selects all of it, after the edit has
            // placed its cursor.
            if (watched == EdtCompanyName)
                QMetaObject::invokeMethod(EdtCompanyName, &QLineEdit::selectAll,
                                          Qt::QueuedConnection);
            break;
        default:
            break;
    }
    // Unconsumed events, including all focus events, continue to their target as usual.
    return QDialog::eventFilter(watched, event);
}

void TFrmDtgAnalySetup::keyPressEvent(QKeyEvent* event) {
    // Escape has no meaning here; only the buttons and the close box close.
    if (event->key() == Qt::Key_Escape) {
        // Skipping QDialog::keyPressEvent keeps its default Escape handling, which rejects the
        // dialog, from running.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFrmDtgAnalySetup::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example on restore from minimised.
    // They neither re-centre the window nor reload the fields, so unsaved edits survive.
    if (event->spontaneous()) return;
    if (QScreen* screen = this->screen())
        move(screen->geometry().center() - QPoint(width() / 2, height() / 2));
    FormShow();
}

// Snapshots the settings, runs the dialog, and destroys it before the callbacks run. The route is
// redrawn only when RouteNeedsRedraw reports a change; the status panel is set after either button
// or the close box.
void SBtnSetupClick(QWidget* parent, AppState& state, const std::function<void()>& showRouteOnMap,
                    const std::function<void(const QString&)>& setStatusPanel0) {
    const TDtgSetValue before = state.ViewerSettings;
    {
        TFrmDtgAnalySetup window(state, parent);
        window.exec();
    }
    if (RouteNeedsRedraw(before, state.ViewerSettings) && showRouteOnMap) showRouteOnMap();
    if (setStatusPanel0) setStatusPanel0(QString::fromStdString(state.ViewerSettings.CompanyName));
}

}  // namespace ondavia::gui
