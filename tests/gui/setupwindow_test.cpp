// The settings window: what it shows, what saving writes, its keys and tints,
// and when the main window draws the route again.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "core/common/cp949.hpp"
#include "core/common/fileio.hpp"
#include "gui/app/appstate.hpp"
#include "gui/app/services.hpp"
#include "gui/app/setupwindow.hpp"
#include "gui/views/mapview.hpp"

using namespace ondavia;
using namespace ondavia::gui;

namespace {

// Reads a whole file as raw bytes through ReadWholeFile. When that returns nothing, the result is
// the text "<missing>", so a comparison with the expected contents fails visibly instead of
// matching an empty file.
QByteArray ReadBytes(const QString& path) {
    auto bytes = ReadWholeFile(path.toStdString());
    return bytes ? QByteArray::fromStdString(*bytes) : QByteArray("<missing>");
}

// Seeds a settings file before a test. QVERIFY in a void helper returns only from the helper, so a
// failed write is recorded but the calling test keeps running.
void WriteBytes(const QString& path, const QByteArray& bytes) {
    QVERIFY(ReplaceFileAtomically(path.toStdString(), bytes.toStdString()));
}

}  // namespace

// QtTest runs each private slot as one test, with init before it and cleanup after it. Every test
// therefore starts from a freshly loaded state, an empty message list and the recording hook
// installed.
class SetupWindowTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // Every test and every window opened on it share this state. Init reloads it, but fields a
    // test sets before Open stay in place for that test.
    AppState state;
    QStringList messages;  // "title|text" of every box shown

    // The settings file sits inside the temporary folder, so no test reads or writes one
    // elsewhere.
    QString Ini() const { return dir.filePath("ONDAVIA.INI"); }

    // A shown, active window, as the main window's button opens it.
    std::unique_ptr<TFrmDtgAnalySetup> Open() {
        // The window has no parent and the returned pointer owns it, so it is destroyed when a
        // test's pointer goes out of scope or is reset.
        auto w = std::make_unique<TFrmDtgAnalySetup>(state);
        w->show();
        w->activateWindow();
        // A window that never becomes active only produces a warning here; the calling test's
        // focus checks then report the failure.
        if (!QTest::qWaitForWindowActive(w.get())) qWarning("settings window not active");
        return w;
    }

  private slots:
    void init() {
        // With the file removed, LoadSettings finds no file, so a save made by an earlier test
        // cannot leak into this one.
        QFile::remove(Ini());
        LoadSettings(state, dir.path(), Ini());
        messages.clear();
        // Every box the window shows is recorded as its title, a bar and its text, and the hook
        // returns false for each one.
        SetMessageHook([this](const QString& title, const QString& text) {
            messages << title + "|" + text;
            return false;
        });
    }
    // Setting an empty hook means the lambda that captures this test object does not stay
    // installed after the test.
    void cleanup() { SetMessageHook({}); }

    void layoutAndCaptions() {
        // The window is built but never shown, since these checks need neither showing nor focus.
        TFrmDtgAnalySetup w(state);
        QCOMPARE(w.windowTitle(), QStringLiteral("환경 설정"));
        QCOMPARE(w.size(), QSize(692, 267));
        // Equal minimum and maximum sizes fix the window's size, and the flag check confirms it
        // has no minimize or maximize buttons.
        QCOMPARE(w.minimumSize(), w.maximumSize());
        QVERIFY(!(w.windowFlags() & Qt::WindowMinMaxButtonsHint));
        QCOMPARE(w.font().family(), QStringLiteral("굴림체"));
        QCOMPARE(w.font().pixelSize(), 12);
        QCOMPARE(w.LblCompanyName->text(), QStringLiteral("회사명"));
        QVERIFY(w.LblCompanyName->font().bold());
        QCOMPARE(w.EdtCompanyName->maxLength(), 30);
        QVERIFY(!w.CBoxSelectMap->isEditable());
        QCOMPARE(w.ChkBoxGpsView->text(), QStringLiteral("GPS 데이터를 지도에 출력"));
        QCOMPARE(w.ChkBoxNoCarTrack->text(), QStringLiteral("주행 궤적 제외"));
        QCOMPARE(w.BBtnSave->text(), QStringLiteral("변경(&S)"));
        QCOMPARE(w.BBtnClose->text(), QStringLiteral("닫기(&X)"));
        QVERIFY(w.BBtnSave->font().bold() && w.BBtnClose->font().bold());
        // The Close button sits below the Save button, not beside it.
        QVERIFY(w.BBtnClose->y() > w.BBtnSave->y());
        QCOMPARE(w.LblNote1->text(), QStringLiteral(">>  운행기록 자료중 GPS 자료는 다음지도 또는 "
                                                    "구글지도를 이용하여 출력할 수 있습니다."));
        QCOMPARE(w.LblNote2->text(),
                 QStringLiteral("    지도를 사용 하시려면 위의 항목에 체크하시면 됩니다."));
        for (QLabel* note : {w.LblNote1, w.LblNote2})
            QCOMPARE(note->palette().color(QPalette::WindowText), QColor(Qt::red));
        // Both status panels start empty.
        QVERIFY(w.StatusPanels[0]->text().isEmpty() && w.StatusPanels[1]->text().isEmpty());

        // The map list: three pages of the recorder's maker, then the keyless map.
        const QStringList captions = {QStringLiteral("구글 지도Ⅰ"), QStringLiteral("구글 지도 Ⅱ"),
                                      QStringLiteral("다음 지도"),
                                      QStringLiteral("오픈스트리트맵 (키 불필요)")};
        // Each entry's data is the value stored as SelectMap, and that differs from the entry's
        // index. The keyless entry is index 3 but value 5.
        const QList<int> values = {0, 1, 2, 5};
        QCOMPARE(w.CBoxSelectMap->count(), captions.size());
        for (int i = 0; i < captions.size(); ++i) {
            // A build without the browser engine marks the pages it cannot draw.
            const bool marked = !BrowserEngineBuilt() && values[i] != kSelectMapKeyless;
            QCOMPARE(w.CBoxSelectMap->itemText(i),
                     captions[i] + (marked ? QStringLiteral(" (사용할 수 없음)") : QString()));
            QCOMPARE(w.CBoxSelectMap->itemData(i).toInt(), values[i]);
        }
    }

    // Tab walks the six controls in this order and wraps from Close back to the name: for i = 5,
    // (5 + 1) % 6 is 0.
    void tabOrder() {
        auto w = Open();
        QWidget* order[] = {w->EdtCompanyName,   w->CBoxSelectMap, w->ChkBoxGpsView,
                            w->ChkBoxNoCarTrack, w->BBtnSave,      w->BBtnClose};
        for (int i = 0; i < 6; ++i) {
            order[i]->setFocus();
            QTest::keyClick(order[i], Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), order[(i + 1) % 6]);
        }
    }

    // Each row pairs a stored SelectMap with the list index the window should show. Value 5 shows
    // as index 3, and value 3 has no entry, so nothing is selected (-1).
    void showsTheSettings_data() {
        QTest::addColumn<int>("selectMap");
        QTest::addColumn<int>("index");
        QTest::newRow("local Google") << 0 << 0;
        QTest::newRow("remote Google") << 1 << 1;
        QTest::newRow("Kakao") << 2 << 2;
        QTest::newRow("keyless") << 5 << 3;
        QTest::newRow("Naver, not in the list") << 3 << -1;
    }
    void showsTheSettings() {
        QFETCH(int, selectMap);
        QFETCH(int, index);
        state.ViewerSettings.CompanyName = "온다비아 운수";
        state.ViewerSettings.SelectMap = selectMap;
        state.ViewerSettings.GpsView = true;
        state.ViewerSettings.NoCarTrack = false;
        auto w = Open();
        QCOMPARE(w->EdtCompanyName->text(), QStringLiteral("온다비아 운수"));
        QCOMPARE(w->CBoxSelectMap->currentIndex(), index);
        QVERIFY(w->ChkBoxGpsView->isChecked());
        QVERIFY(!w->ChkBoxNoCarTrack->isChecked());
        // An opened window puts the focus on the Close button, not on the first field.
        QCOMPARE(QApplication::focusWidget(), w->BBtnClose);
    }

    void saveWritesTheFourKeysInOrder() {
        // The file already holds a comment line and a PATHNAME section. The expected bytes below
        // keep them ahead of the COMPANY and GENERAL sections that the save appends, with every
        // line ending in CR LF.
        WriteBytes(Ini(), "; kept\r\n[PATHNAME]\r\nDataFilePath=/data/\r\n");
        LoadSettings(state, dir.path(), Ini());
        auto w = Open();
        w->EdtCompanyName->setText(QStringLiteral("한빛택시"));
        // Index 3 is the keyless entry, so the saved SelectMap is its data, 5, not the index 3.
        w->CBoxSelectMap->setCurrentIndex(3);
        w->ChkBoxGpsView->setChecked(true);
        w->ChkBoxNoCarTrack->setChecked(false);
        QTest::mouseClick(w->BBtnSave, Qt::LeftButton);

        QCOMPARE(messages, QStringList{QStringLiteral(
                               "확인!|변경된 설정 내용을 저장하였습니다.\n\n사용할 지도를 "
                               "변경한 경우에는 [Ondavia]를 다시 실행 하세요.")});
        // A successful save shows one confirmation box and closes the window as Accepted.
        QVERIFY(!w->isVisible());
        QCOMPARE(w->result(), int(QDialog::Accepted));
        // The name is written in cp949, so the expected bytes are built by converting the same
        // text.
        const QByteArray company = QByteArray::fromStdString(*Utf8ToCp949("한빛택시"));
        QCOMPARE(ReadBytes(Ini()),
                 "; kept\r\n[PATHNAME]\r\nDataFilePath=/data/\r\n[COMPANY]\r\n"
                 "CompanyName=" +
                     company +
                     "\r\n[GENERAL]\r\nSelectMap=5\r\nGpsView=1\r\n"
                     "NoCarTrack=0\r\n");
        const TDtgSetValue& s = state.ViewerSettings;
        QCOMPARE(QString::fromStdString(s.CompanyName), QStringLiteral("한빛택시"));
        QCOMPARE(s.SelectMap, 5);
        QVERIFY(s.GpsView && !s.NoCarTrack);
    }

    // With no entry selected there is no list data to take, and the stored value 3 is written back
    // unchanged.
    void saveWithoutAMapEntryKeepsTheValue() {
        state.ViewerSettings.SelectMap = 3;  // Naver: a value the list does not show
        auto w = Open();
        QCOMPARE(w->CBoxSelectMap->currentIndex(), -1);
        // Calls the slot directly instead of clicking the button; the checks that follow are the
        // same.
        w->BBtnSaveClick();
        QCOMPARE(state.ViewerSettings.SelectMap, 3);
        QVERIFY(ReadBytes(Ini()).contains("SelectMap=3\r\n"));
    }

    void unwritableSettingsFileIsReportedAndTheWindowStays() {
        // A folder that does not exist cannot take the file.
        state.SettingsFilePath = dir.filePath("gone/ONDAVIA.INI");
        auto w = Open();
        w->EdtCompanyName->setText(QStringLiteral("새 회사"));
        w->ChkBoxNoCarTrack->setChecked(true);
        QTest::mouseClick(w->BBtnSave, Qt::LeftButton);
        QCOMPARE(messages.size(), 1);
        QVERIFY(messages[0].startsWith(QStringLiteral("오류!|")));
        // The error text names the path that could not be written.
        QVERIFY(messages[0].contains(state.SettingsFilePath));
        QVERIFY(w->isVisible());
        // The window's values are in use even though the file kept the old ones.
        QCOMPARE(QString::fromStdString(state.ViewerSettings.CompanyName),
                 QStringLiteral("새 회사"));
        QVERIFY(state.ViewerSettings.NoCarTrack);
        // The failed save does not create the file.
        QVERIFY(!QFile::exists(state.SettingsFilePath));
    }

    // The four keys are saved together: a value the file cannot hold fails
    // the save, and the file keeps every key it held.
    void aKeyTheFileCannotHoldLeavesTheFileAsItWas() {
        // The file is seeded with all four keys, so the test can show that none of them changes.
        WriteBytes(Ini(),
                   "[COMPANY]\r\nCompanyName=Old\r\n[GENERAL]\r\nSelectMap=0\r\nGpsView=0\r\n"
                   "NoCarTrack=0\r\n");
        LoadSettings(state, dir.path(), Ini());
        const QByteArray before = ReadBytes(Ini());
        auto w = Open();
        w->EdtCompanyName->setText(QStringLiteral("회사 😀"));  // no cp949 form
        // The last entry is the keyless map, which can be chosen in either build.
        w->CBoxSelectMap->setCurrentIndex(w->CBoxSelectMap->count() - 1);
        w->ChkBoxGpsView->setChecked(true);
        w->ChkBoxNoCarTrack->setChecked(true);
        w->BBtnSaveClick();
        QCOMPARE(messages.size(), 1);
        QVERIFY(messages[0].startsWith(QStringLiteral("오류!|")));
        QVERIFY(w->isVisible());
        // The file matches the earlier read byte for byte.
        QCOMPARE(ReadBytes(Ini()), before);
        // The window's values are in use for this run all the same.
        QVERIFY(state.ViewerSettings.GpsView && state.ViewerSettings.NoCarTrack);
    }

    void closingSavesNothing() {
        // The file holds an old name, so the test can show that closing keeps it.
        WriteBytes(Ini(), "[COMPANY]\r\nCompanyName=Old\r\n");
        LoadSettings(state, dir.path(), Ini());
        const QByteArray before = ReadBytes(Ini());
        auto w = Open();
        w->EdtCompanyName->setText(QStringLiteral("New"));
        w->ChkBoxGpsView->setChecked(true);
        // Escape means nothing here.
        QTest::keyClick(w->EdtCompanyName, Qt::Key_Escape);
        QVERIFY(w->isVisible());
        QTest::mouseClick(w->BBtnClose, Qt::LeftButton);
        QVERIFY(!w->isVisible());
        // Close hides the window as Rejected, and unlike a failed save it leaves the state's
        // values as loaded.
        QCOMPARE(w->result(), int(QDialog::Rejected));
        QCOMPARE(ReadBytes(Ini()), before);
        QCOMPARE(state.ViewerSettings.CompanyName, std::string("Old"));
        QVERIFY(!state.ViewerSettings.GpsView);
        QVERIFY(messages.isEmpty());
    }

    // Return on Save moves the focus to Close, and Enter on Close moves it to the name field.
    // Neither key saves or closes: no box is recorded and no file appears.
    void enterNeverPressesAButton() {
        auto w = Open();
        w->BBtnSave->setFocus();
        QTest::keyClick(w->BBtnSave, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), w->BBtnClose);
        QTest::keyClick(w->BBtnClose, Qt::Key_Enter);
        QCOMPARE(QApplication::focusWidget(), w->EdtCompanyName);
        QVERIFY(w->isVisible());
        QVERIFY(messages.isEmpty());
        QVERIFY(!QFile::exists(Ini()));
        // The accelerators still press them.
        QTest::keyClick(w.get(), Qt::Key_X, Qt::AltModifier);
        QTRY_VERIFY(!w->isVisible());
    }

    void arrowsRunThroughTheControlsAsARing_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("to");
        // 0 name, 1 map list, 2 GPS, 3 no track, 4 save, 5 close
        QTest::newRow("name, down") << 0 << int(Qt::Key_Down) << 1;
        QTest::newRow("name, enter") << 0 << int(Qt::Key_Return) << 1;
        QTest::newRow("name, up wraps") << 0 << int(Qt::Key_Up) << 5;
        QTest::newRow("map, down") << 1 << int(Qt::Key_Down) << 2;
        QTest::newRow("map, enter") << 1 << int(Qt::Key_Enter) << 2;
        QTest::newRow("map, up") << 1 << int(Qt::Key_Up) << 0;
        QTest::newRow("gps, down") << 2 << int(Qt::Key_Down) << 3;
        QTest::newRow("gps, up") << 2 << int(Qt::Key_Up) << 1;
        QTest::newRow("no track, down") << 3 << int(Qt::Key_Down) << 4;
        // The rows marked hook are the ring's edges. From Save, both Up and Left step back to the
        // second check box. From Close, both Down and Right wrap to the name field.
        QTest::newRow("save, up (hook)") << 4 << int(Qt::Key_Up) << 3;
        QTest::newRow("save, left (hook)") << 4 << int(Qt::Key_Left) << 3;
        QTest::newRow("save, down") << 4 << int(Qt::Key_Down) << 5;
        QTest::newRow("close, down (hook)") << 5 << int(Qt::Key_Down) << 0;
        QTest::newRow("close, right (hook)") << 5 << int(Qt::Key_Right) << 0;
        QTest::newRow("close, up") << 5 << int(Qt::Key_Up) << 4;
    }
    // Each row gives a starting control, a key and the control expected to have the focus
    // afterwards. The window must stay open, so no key in the ring saves or closes.
    void arrowsRunThroughTheControlsAsARing() {
        QFETCH(int, from);
        QFETCH(int, key);
        QFETCH(int, to);
        auto w = Open();
        QWidget* controls[] = {w->EdtCompanyName,   w->CBoxSelectMap, w->ChkBoxGpsView,
                               w->ChkBoxNoCarTrack, w->BBtnSave,      w->BBtnClose};
        controls[from]->setFocus();
        QCOMPARE(QApplication::focusWidget(), controls[from]);
        QTest::keyClick(controls[from], Qt::Key(key));
        QCOMPARE(QApplication::focusWidget(), controls[to]);
        QVERIFY(w->isVisible());
    }

    // Without the browser engine only the keyless map can be drawn: the
    // other entries are marked and skipped by the keys, and cannot be
    // picked.
    void mapEntriesWithoutTheEngine() {
        if (BrowserEngineBuilt()) QSKIP("this build draws every map");
        auto w = Open();
        // Each item's enabled flag can be read only through a QStandardItemModel, so the cast must
        // succeed.
        const auto* model = qobject_cast<const QStandardItemModel*>(w->CBoxSelectMap->model());
        QVERIFY(model);
        int keyless = -1;
        for (int i = 0; i < w->CBoxSelectMap->count(); ++i) {
            const bool isKeyless = w->CBoxSelectMap->itemData(i).toInt() == kSelectMapKeyless;
            if (isKeyless) keyless = i;
            // Only the keyless entry is enabled; every other entry is disabled and carries the
            // suffix.
            QCOMPARE(model->item(i)->isEnabled(), isKeyless);
            QCOMPARE(w->CBoxSelectMap->itemText(i).endsWith(QStringLiteral(" (사용할 수 없음)")),
                     !isKeyless);
        }
        QVERIFY(keyless >= 0);
        w->CBoxSelectMap->setFocus();
        w->CBoxSelectMap->setCurrentIndex(keyless);
        // From the keyless entry, Left and Right leave it selected, because every other entry is
        // disabled and skipped.
        QTest::keyClick(w->CBoxSelectMap, Qt::Key_Left);
        QTest::keyClick(w->CBoxSelectMap, Qt::Key_Right);
        QCOMPARE(w->CBoxSelectMap->currentIndex(), keyless);
    }

    // Left and Right move the selection by one entry and stop at each end without wrapping. From
    // 1, Right gives 2; two more Rights reach 3 and stay there; Left gives 2; Left at 0 stays at
    // 0.
    void leftAndRightInTheMapList() {
        if (!BrowserEngineBuilt()) QSKIP("only the keyless map can be chosen in this build");
        auto w = Open();
        w->CBoxSelectMap->setFocus();
        w->CBoxSelectMap->setCurrentIndex(1);
        QTest::keyClick(w->CBoxSelectMap, Qt::Key_Right);
        QCOMPARE(w->CBoxSelectMap->currentIndex(), 2);
        QTest::keyClick(w->CBoxSelectMap, Qt::Key_Right);
        QTest::keyClick(w->CBoxSelectMap, Qt::Key_Right);
        QCOMPARE(w->CBoxSelectMap->currentIndex(), 3);  // the last entry stays
        QTest::keyClick(w->CBoxSelectMap, Qt::Key_Left);
        QCOMPARE(w->CBoxSelectMap->currentIndex(), 2);
        w->CBoxSelectMap->setCurrentIndex(0);
        QTest::keyClick(w->CBoxSelectMap, Qt::Key_Left);
        QCOMPARE(w->CBoxSelectMap->currentIndex(), 0);
        // The arrows change the entry but leave the focus on the list.
        QCOMPARE(QApplication::focusWidget(), w->CBoxSelectMap);
        // The hook ends with the window: other windows' keys are their own.
        w.reset();
        // In a plain line edit in another window, Left moves the cursor from 3 to 2 as usual, so
        // the window's key handling no longer takes that key.
        QLineEdit other;
        other.setText("abc");
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        other.setCursorPosition(3);
        QTest::keyClick(&other, Qt::Key_Left);
        QCOMPARE(other.cursorPosition(), 2);
    }

    // The focused control takes the tint. Check boxes use the Window role with autoFillBackground
    // on, and the name field uses Base. A control that loses the focus returns to the window's
    // Button or Base colour.
    void tintsFollowTheFocus() {
        auto w = Open();
        const QColor tint(209, 214, 254);
        w->ChkBoxGpsView->setFocus();
        QCOMPARE(w->ChkBoxGpsView->palette().color(QPalette::Window), tint);
        QVERIFY(w->ChkBoxGpsView->autoFillBackground());
        w->ChkBoxNoCarTrack->setFocus();
        QCOMPARE(w->ChkBoxNoCarTrack->palette().color(QPalette::Window), tint);
        QCOMPARE(w->ChkBoxGpsView->palette().color(QPalette::Window),
                 w->palette().color(QPalette::Button));
        w->EdtCompanyName->setFocus();
        QCOMPARE(w->EdtCompanyName->palette().color(QPalette::Base), tint);
        QCOMPARE(w->ChkBoxNoCarTrack->palette().color(QPalette::Window),
                 w->palette().color(QPalette::Button));
        w->BBtnClose->setFocus();
        QCOMPARE(w->EdtCompanyName->palette().color(QPalette::Base),
                 w->palette().color(QPalette::Base));
    }

    // The tint is what a person sees: the check box's own pixels, whether
    // the focus comes with the keys or with the mouse.
    void focusedCheckBoxIsDrawnTinted() {
        auto w = Open();
        // Waiting until the window is exposed means grab returns painted pixels, not a blank
        // picture.
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        const QColor tint(209, 214, 254);
        // Samples one pixel three pixels from the right edge, at mid-height, to read the box's
        // painted background.
        auto background = [](QCheckBox* box) {
            const QImage picture = box->grab().toImage();
            // The far right of the box: no mark and no caption there.
            return picture.pixelColor(picture.width() - 3, picture.height() / 2);
        };
        w->EdtCompanyName->setFocus();
        QTest::keyClick(w->EdtCompanyName, Qt::Key_Return);  // to the map list
        QTest::keyClick(w->CBoxSelectMap, Qt::Key_Return);   // to the first check box
        QCOMPARE(QApplication::focusWidget(), w->ChkBoxGpsView);
        // When the environment variable names a file, a picture of the whole window is saved
        // there; when it is unset, nothing is written.
        if (!qEnvironmentVariableIsEmpty("ONDAVIA_SETUP_PNG"))
            w->grab().save(qEnvironmentVariable("ONDAVIA_SETUP_PNG"));
        QCOMPARE(background(w->ChkBoxGpsView), tint);
        QVERIFY(background(w->ChkBoxNoCarTrack) != tint);
        // A mouse click near the left edge at mid-height gives the focus to the second box, and
        // the tint is expected to move to it.
        QTest::mouseClick(w->ChkBoxNoCarTrack, Qt::LeftButton, {},
                          QPoint(8, w->ChkBoxNoCarTrack->height() / 2));
        QCOMPARE(QApplication::focusWidget(), w->ChkBoxNoCarTrack);
        QCOMPARE(background(w->ChkBoxNoCarTrack), tint);
        QVERIFY(background(w->ChkBoxGpsView) != tint);
    }

    void nameEditing() {
        state.ViewerSettings.CompanyName = "Ondavia Transport";
        auto w = Open();
        // A click in the field selects its whole text. QTRY_COMPARE polls because the selection
        // may be applied after the click itself.
        QTest::mouseClick(w->EdtCompanyName, Qt::LeftButton, {}, QPoint(5, 5));
        QTRY_COMPARE(w->EdtCompanyName->selectedText(), QStringLiteral("Ondavia Transport"));
        w->EdtCompanyName->clear();
        // Typing 35 characters leaves 30, the maxLength checked in layoutAndCaptions.
        QTest::keyClicks(w->EdtCompanyName, QString(35, QLatin1Char('a')));
        QCOMPARE(w->EdtCompanyName->text().size(), 30);
    }

    // The 30-character limit applies only to typing. A 40-character name loaded into state is
    // saved unchanged.
    void longerNameFromTheFileIsNotCut() {
        const std::string name(40, 'n');
        state.ViewerSettings.CompanyName = name;
        auto w = Open();
        w->BBtnSaveClick();
        QCOMPARE(state.ViewerSettings.CompanyName, name);
    }

    // SBtnSetupClick: the route is drawn again only for the two map options.
    void redrawRule_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("redraws");
        QTest::addColumn<QString>("status");
        // The name-only row expects the new name as the status text but no redraw.
        QTest::newRow("name only") << "name" << 0 << "New Name";
        QTest::newRow("gps view") << "gps" << 1 << "Old Name";
        QTest::newRow("no car track") << "track" << 1 << "Old Name";
        QTest::newRow("map page") << "map" << 0 << "Old Name";
        // Toggling twice returns the box to its starting value, so nothing counts as changed and
        // nothing is redrawn.
        QTest::newRow("both options back and forth") << "twice" << 0 << "Old Name";
        QTest::newRow("closed without saving") << "close" << 0 << "Old Name";
    }
    // SBtnSetupClick opens the window modally and returns only after it closes. A zero-delay timer
    // therefore does the work once the modal loop runs: it finds the window as the active modal
    // widget, changes it and ends it with Save or Close.
    void redrawRule() {
        QFETCH(QString, action);
        QFETCH(int, redraws);
        QFETCH(QString, status);
        state.ViewerSettings.CompanyName = "Old Name";
        QWidget parent;
        int redrawn = 0;
        // Every row, the close row included, expects a value here, so the status callback runs
        // whether or not the window saved. The sentinel would show if it never ran.
        QString shown = "<not set>";
        QTimer::singleShot(0, [&] {
            auto* w = qobject_cast<TFrmDtgAnalySetup*>(QApplication::activeModalWidget());
            QVERIFY(w);
            if (action == "name") w->EdtCompanyName->setText("New Name");
            if (action == "gps") w->ChkBoxGpsView->toggle();
            if (action == "track") w->ChkBoxNoCarTrack->toggle();
            if (action == "map") w->CBoxSelectMap->setCurrentIndex(1);
            if (action == "twice") {
                w->ChkBoxGpsView->toggle();
                w->ChkBoxGpsView->toggle();
            }
            if (action == "close") {
                w->ChkBoxGpsView->toggle();
                w->BBtnClose->click();
            } else {
                w->BBtnSave->click();
            }
        });
        // The first callback counts redraws and the second records the status text.
        SBtnSetupClick(
            &parent, state, [&] { ++redrawn; }, [&](const QString& s) { shown = s; });
        QCOMPARE(redrawn, redraws);
        QCOMPARE(shown, status);
        QVERIFY(!QApplication::activeModalWidget());
        // In the map row, index 1 stores the value 1, and that change alone causes no redraw.
        if (action == "map") QCOMPARE(state.ViewerSettings.SelectMap, 1);
    }
};

// QTEST_MAIN creates the application object that widgets need and runs every private slot. The moc
// include supplies the Q_OBJECT code for a class defined in this .cpp file.
QTEST_MAIN(SetupWindowTest)
#include "setupwindow_test.moc"
