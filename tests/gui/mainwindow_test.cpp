// The main window driven as a person would: layout, file list, loading,
// zoom and scroll, the pointer hint, the chart popup and the RPM switch.
#include <cmath>

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QSlider>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "tests/support/findchild.hpp"

#include "core/common/cp949.hpp"
#include "core/data/filename.hpp"
#include "gui/app/application.hpp"
#include "gui/app/appstate.hpp"
#include "gui/app/services.hpp"
#include "gui/app/singleinstance.hpp"
#include "gui/viewer/mainwindow.hpp"
#include "gui/views/chartview.hpp"
#include "tests/support/builders.hpp"

#include <qcustomplot.h>

using namespace ondavia;
using namespace ondavia::gui;
using test::MakeHeader;
using test::MakeRecord;
using test::RecordFields;

namespace {

// A 1-second file of `seconds` + 1 records from 06:00:00, or a 0.01-second
// file of `seconds` in hundredths.
std::string OneSecondFile(int seconds, int speedAt = -1) {
    // The result holds seconds + 1 records, so OneSecondFile(3) gives four and OneSecondFile(5000)
    // gives a 5000-second span. Each line ends in CR LF, the header included.
    std::string out = MakeHeader() + "\r\n";
    for (int i = 0; i <= seconds; ++i) {
        RecordFields f;
        f.time = test::ClockText(6 * 3600 + i);
        // Only the record at index speedAt carries speed 123; all others carry 045. The default of
        // -1 matches no index, so no record is marked.
        f.speed = i == speedAt ? "123" : "045";
        // The distance field is the index modulo 10000, zero padded to four digits: index 12 gives
        // "0012" and index 10003 gives "0003".
        f.km = QStringLiteral("%1").arg(i % 10000, 4, 10, QLatin1Char('0')).toStdString();
        out += MakeRecord(f) + "\r\n";
    }
    return out;
}

// Writes centis + 1 records. HundredthsFile(800) therefore writes 801 records over 8 seconds.
std::string HundredthsFile(int centis) {
    std::string out = MakeHeader() + "\r\n";
    for (int i = 0; i <= centis; ++i) {
        RecordFields f;
        // The whole second comes from integer division and the hundredths field from the
        // remainder. Index 350 becomes 06:00:03 with hundredths "50".
        f.time = test::ClockText(6 * 3600 + i / 100);
        f.hundredths = QStringLiteral("%1").arg(i % 100, 2, 10, QLatin1Char('0')).toStdString();
        out += MakeRecord(f) + "\r\n";
    }
    return out;
}

// Each test builds its own Fixture, so every window sees a fresh temporary folder with its own
// settings file. That folder is removed when the fixture goes out of scope.
struct Fixture {
    QTemporaryDir dir;
    AppState state;
    std::unique_ptr<TFrmOndavia> window;

    Fixture() {
        LoadSettings(state, dir.path(), dir.filePath("ONDAVIA.INI"));
        // The data path keeps its trailing slash. The folder itself is created just after, which
        // is harmless because only the path string is stored here.
        state.ViewerSettings.DataFilePath = (dir.path() + "/data/").toStdString();
        QDir(dir.path()).mkpath("data");
    }
    // The bytes are written as given, with no line-ending conversion, so CR LF pairs and binary
    // records reach the disk unchanged. Every test here writes its files before calling Open.
    void Write(const QString& name, const std::string& bytes) {
        QFile f(dir.filePath("data/" + name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
    TFrmOndavia& Open(QRect area = QRect(0, 0, 1366, 738)) {
        // A second Open builds the new window before the old one is released by the assignment.
        // rpmSwitchSurvivesARestart relies on this to start over with the same fixture.
        window = std::make_unique<TFrmOndavia>(state);
        window->show();
        // The window is sized from the given work area rather than from the real screen. This
        // keeps the expected sizes the same on any machine.
        window->LayoutMainWindow(area);
        return *window;
    }
};

}  // namespace

// Message boxes never appear in these tests. The hook records each one as "title|text" and answers
// every question with false.
class MainWindowTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        InstallFontSubstitutes();
        // The hook is installed once for the whole run and captures this so it can append to the
        // messages member. init clears that list before each test function.
        SetMessageHook([this](const QString& title, const QString& text) {
            messages << title + "|" + text;
            return false;
        });
    }
    void init() { messages.clear(); }

    // Each row gives a work area, the frame size and chart share it must produce, and whether the
    // time labels show. A 640x480 area still yields an 800x565 frame, larger than the area itself.
    void layoutFollowsTheWorkArea_data() {
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<double>("share");
        QTest::addColumn<bool>("timeLabels");
        QTest::newRow("1366x738") << QRect(0, 0, 1366, 738) << QSize(1366, 737) << 0.67 << true;
        QTest::newRow("1366x728") << QRect(0, 0, 1366, 728) << QSize(1366, 727) << 0.705 << true;
        QTest::newRow("1920x1040") << QRect(0, 0, 1920, 1040) << QSize(1920, 1039) << 0.6 << true;
        QTest::newRow("640x480") << QRect(0, 0, 640, 480) << QSize(800, 565) << 0.705 << false;
        QTest::newRow("1000 wide") << QRect(0, 0, 1000, 740) << QSize(1000, 739) << 0.67 << false;
    }
    void layoutFollowsTheWorkArea() {
        QFETCH(QRect, area);
        QFETCH(QSize, size);
        QFETCH(double, share);
        QFETCH(bool, timeLabels);
        Fixture fx;
        TFrmOndavia& w = fx.Open(area);
        // frameGeometry includes the title bar and borders. Each expected height is therefore one
        // less than the area's, for example 737 for a 738-high area.
        QCOMPARE(w.frameGeometry().size(), size);  // the whole window, frame included
        QCOMPARE(w.ChartShare(), share);
        QCOMPARE(ondavia::test::Child<QLabel>(w, "LblStartDateTime")->isVisible(), timeLabels);
        QCOMPARE(ondavia::test::Child<QFrame>(w, "BevelTime")->isVisible(), timeLabels);
        // The chart takes its share of the body; the map and file list the rest.
        const int body = ondavia::test::Child<QWidget>(w, "PanelChart")->height() +
                         ondavia::test::Child<QWidget>(w, "PanelMap")->height();
        // A difference of one pixel is allowed for rounding. With a body of 500 and share 0.67,
        // for example, the chart may be 334, 335 or 336 high.
        QVERIFY(qAbs(ondavia::test::Child<QWidget>(w, "PanelChart")->height() -
                     qRound(body * share)) <= 1);
        // The map panel must start exactly where the chart ends, leaving no gap and no overlap
        // between them.
        QCOMPARE(ondavia::test::Child<QWidget>(w, "PanelMap")->y(),
                 ondavia::test::Child<QWidget>(w, "PanelChart")->y() +
                     ondavia::test::Child<QWidget>(w, "PanelChart")->height());
        // The two spaces before the count are part of the status text and must match exactly.
        QCOMPARE(w.StatusText(5), QStringLiteral("파일 갯수 :  0"));
    }

    // Offices keep their files in folders named in Hangul: on Windows such a
    // name must reach the file system as UTF-16, not through the ANSI code page.
    void listsAFolderNamedInHangul() {
        // The data path is changed before Open, so the window lists the Hangul-named folder from
        // the start.
        Fixture fx;
        const QString folder = fx.dir.filePath(QStringLiteral("운행기록 12월"));
        QVERIFY(QDir().mkpath(folder));
        fx.state.ViewerSettings.DataFilePath = (folder + "/").toStdString();
        QFile f(folder + QStringLiteral("/20261211-12345678-02.TXT"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        const std::string bytes = OneSecondFile(3);
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
        f.close();
        TFrmOndavia& w = fx.Open();
        QCOMPARE(ondavia::test::Child<QTableWidget>(w, "GridFileListView")->rowCount(), 1);
        // LoadedFilePath ending in the file's name shows that the file was opened, not only
        // listed.
        QVERIFY(fx.state.LoadedFilePath.endsWith("20261211-12345678-02.TXT"));
    }

    // Five files are written but only three are listed. The lower-case ".txt" name is accepted,
    // while the two files holding "junk" are left out.
    void fileListFiltersAndOrder() {
        Fixture fx;
        fx.Write("20261211-12345678-02.txt", OneSecondFile(3));
        fx.Write("20261210-12345678-S-01-ABCDEFG.TXT", OneSecondFile(3));
        fx.Write("20261210-12345678-01.TXT", test::PackedFile(MakeHeader(), {MakeRecord()}));
        fx.Write("20261210-12345678-09.TXT", "junk");
#ifdef Q_OS_WIN
        // Windows names cannot hold < and >: a plain damaged file instead.
        const QString markupName = QStringLiteral("20261210-12345678-08.TXT");
        // On Windows both names are the same, so the check against the raw name further down is
        // skipped.
        const QString escapedName = markupName;
#else
        const QString markupName = QStringLiteral("20261210-<b>x<i>y-03.TXT");
        // This is the form the tooltip must show: each angle bracket escaped, so the name cannot
        // be read as markup.
        const QString escapedName = QStringLiteral("20261210-&lt;b&gt;x&lt;i&gt;y-03.TXT");
#endif
        fx.Write(markupName, "junk");
        TFrmOndavia& w = fx.Open();
        QCOMPARE(ondavia::test::Child<QTableWidget>(w, "GridFileListView")->rowCount(), 3);
        QCOMPARE(ondavia::test::Child<QTableWidget>(w, "GridFileListView")->item(0, 0)->text(),
                 QStringLiteral("20261210-12345678-01"));
        QCOMPARE(ondavia::test::Child<QTableWidget>(w, "GridFileListView")->item(1, 0)->text(),
                 QStringLiteral("20261210-12345678-S-01-ABCDEFG"));
        QCOMPARE(ondavia::test::Child<QTableWidget>(w, "GridFileListView")->item(2, 0)->text(),
                 QStringLiteral("20261211-12345678-02"));
        QCOMPARE(ondavia::test::Child<QTableWidget>(w, "GridFileListView")->item(2, 1)->text(),
                 QStringLiteral("2"));
        QCOMPARE(w.StatusText(5), QStringLiteral("파일 갯수 :  3"));
        // FindFileRow gives the row of a listed name, or -1 for a name not in the list.
        QCOMPARE(w.FindFileRow("20261211-12345678-02"), 2);
        // The damaged files are left out of the list, but named with their
        // reason in the count's tooltip, as plain text whatever the name holds.
        {
            // The tooltip names both left-out files along with the reason for each.
            const QString tip = ondavia::test::Child<QLabel>(w, "StatusPanel5")->toolTip();
            QVERIFY2(tip.contains(QStringLiteral("목록에 넣지 않은 파일 2개:")), qPrintable(tip));
            QVERIFY(tip.contains(
                QStringLiteral("운행기록 파일 형식이 아닙니다: 20261210-12345678-09.TXT")));
            QVERIFY(tip.contains(escapedName));
            // This runs only where the name differs from its escaped form. The raw markup must not
            // appear in the tooltip at all.
            if (markupName != escapedName) QVERIFY(!tip.contains(markupName));
        }
        QCOMPARE(w.FindFileRow("20261211-12345678-03"), -1);
        // The first file is opened.
        QCOMPARE(fx.state.LoadedFilePath.endsWith("20261210-12345678-01.TXT"), true);

        // One work date, saved at once.
        ondavia::test::Child<QRadioButton>(w, "RBtnToday")->setChecked(true);
        // setChecked does not emit clicked, so the handler the click would run is called directly.
        w.RadioButtonClick();
        QVERIFY(ondavia::test::Child<QDateEdit>(w, "DEdtFileDate")->isEnabled());
        // The list is filtered to the one file of that date. The tooltip empties because neither
        // damaged file belongs to that date.
        ondavia::test::Child<QDateEdit>(w, "DEdtFileDate")->setDate(QDate(2026, 12, 11));
        QCOMPARE(ondavia::test::Child<QTableWidget>(w, "GridFileListView")->rowCount(), 1);
        QCOMPARE(ondavia::test::Child<QTableWidget>(w, "GridFileListView")->item(0, 0)->text(),
                 QStringLiteral("20261211-12345678-02"));
        QCOMPARE(ondavia::test::Child<QLabel>(w, "StatusPanel5")->toolTip(), QString());
        // Reading the settings file into a separate state shows that the one-date choice was
        // already written to disk, not only held in memory.
        AppState reread;
        LoadSettings(reread, fx.dir.path(), fx.state.SettingsFilePath);
        QCOMPARE(reread.ViewerSettings.AllWorkDate, false);

        // A date without files empties every view.
        ondavia::test::Child<QDateEdit>(w, "DEdtFileDate")->setDate(QDate(2026, 12, 12));
        // With no file for the date, the grid, the file count and the loaded path are all cleared
        // together.
        QCOMPARE(ondavia::test::Child<QTableWidget>(w, "GridFileListView")->rowCount(), 0);
        QCOMPARE(w.StatusText(5), QStringLiteral("파일 갯수 :  0"));
        QCOMPARE(ondavia::test::Child<QTableView>(w, "GridTextView")->model()->rowCount(), 0);
        QVERIFY(fx.state.LoadedFilePath.isEmpty());
    }

    void dateDropDownGoesBackToToday() {
        Fixture fx;
        TFrmOndavia& w = fx.Open();
        ondavia::test::Child<QRadioButton>(w, "RBtnToday")->setChecked(true);
        w.RadioButtonClick();
        ondavia::test::Child<QDateEdit>(w, "DEdtFileDate")->setDate(QDate(2026, 1, 1));
        // Among the popup's buttons, the one whose text is "오늘" is used; if several matched, the
        // last would win. The date is first moved away to 2026-01-01, so returning to the current
        // date is visible.
        QPushButton* today = nullptr;
        for (auto* b : ondavia::test::Child<QDateEdit>(w, "DEdtFileDate")
                           ->calendarWidget()
                           ->window()
                           ->findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("오늘")) today = b;
        QVERIFY(today);
        today->click();
        QCOMPARE(ondavia::test::Child<QDateEdit>(w, "DEdtFileDate")->date(), QDate::currentDate());
    }

    // The drop-down calendar shows every week row above its today button.
    void dateDropDownShowsEveryWeek() {
        Fixture fx;
        TFrmOndavia& w = fx.Open();
        auto* edit = ondavia::test::Child<QDateEdit>(w, "DEdtFileDate");
        ondavia::test::Child<QRadioButton>(w, "RBtnToday")->setChecked(true);
        w.RadioButtonClick();
        edit->setDate(QDate(2026, 8, 1));  // a month spread over six weeks
        // A click on the drop-down arrow at the box's right end.
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 6, edit->height() / 2));
        QCalendarWidget* calendar = edit->calendarWidget();
        QWidget* popup = calendar->window();
        QTRY_VERIFY(popup->isVisible());
        // Pending events are processed so the popup is laid out before any row or button position
        // is measured.
        QCoreApplication::processEvents();
        // When ONDAVIA_CALENDAR_PNG is set, a picture of the popup is saved to that path for
        // inspection; the checks run either way.
        if (!qEnvironmentVariableIsEmpty("ONDAVIA_CALENDAR_PNG"))
            popup->grab().save(qEnvironmentVariable("ONDAVIA_CALENDAR_PNG"));
        auto* view = calendar->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
        QVERIFY(view);
        QPushButton* today = nullptr;
        for (auto* b : popup->findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("오늘")) today = b;
        QVERIFY(today);
        QVERIFY(today->isVisible());
        // The model's rows include the day-name row, so six weeks give seven rows and a last index
        // of 6.
        const int last = view->model()->rowCount() - 1;
        QCOMPARE(last, 6);  // the day-name row and six weeks
        // The bottom of the last week row, in viewport coordinates, must not pass the viewport's
        // height; otherwise that row would be clipped.
        const int lastBottom = view->rowViewportPosition(last) + view->rowHeight(last);
        QVERIFY2(
            lastBottom <= view->viewport()->height(),
            qPrintable(QStringLiteral("%1 > %2").arg(lastBottom).arg(view->viewport()->height())));
        // Both positions are mapped into popup coordinates before comparing, so the last week ends
        // at or above the top of the today button.
        const QPoint lastInPopup = view->viewport()->mapTo(popup, QPoint(0, lastBottom));
        QVERIFY(lastInPopup.y() <= today->mapTo(popup, QPoint(0, 0)).y());
        // The button's geometry is relative to its parent. It is shifted into popup coordinates to
        // check that the whole button lies inside the popup.
        QVERIFY(popup->rect().contains(
            today->geometry().translated(today->parentWidget()->mapTo(popup, QPoint(0, 0)))));
        popup->hide();
    }

    // Every text of the header strip fits its label, on the smallest screen
    // the start-up sizing handles as on larger ones, with the widest values
    // a header can give.
    void headerStripTextsFit_data() {
        QTest::addColumn<QRect>("area");
        QTest::newRow("800x600") << QRect(0, 0, 800, 600);
        QTest::newRow("1024x768") << QRect(0, 0, 1024, 768);
        QTest::newRow("1366x768") << QRect(0, 0, 1366, 768);
        QTest::newRow("1920x1080") << QRect(0, 0, 1920, 1080);
    }
    // The header uses the widest values of each field together, so any label too narrow for its
    // text fails the check.
    void headerStripTextsFit() {
        QFETCH(QRect, area);
        Fixture fx;
        test::HeaderFields h;
        h.model = "WWWWWWWWWWWWWWWWWWWW";        // 20 wide characters, no "#"
        h.carBody = "WMWMWMWMWMWMWMWMW";         // 17
        h.carKind = "22";                        // "22 - 개인택시"
        // The car number is converted to CP949 as it would be stored in a file; its four Hangul
        // characters take two bytes each.
        h.carNo = *Utf8ToCp949("경기88바8888");  // 12 bytes
        h.businessNo = "8888888888";
        h.driverNo = "DRV-2026-123456789";  // 18
        std::string file = test::MakeHeader(h) + "\r\n";
        for (int i = 0; i < 3; ++i) {
            RecordFields f;
            // Integer division gives 23:59:57 to the first two records and 23:59:58 to the third,
            // on 26-12-28.
            f.time = test::ClockText(23 * 3600 + 59 * 60 + 57 + i / 2);
            f.date = "261228";
            file += MakeRecord(f) + "\r\n";
        }
        fx.Write("20261228-12345678-S-01-ABCDEFG.TXT", file);
        TFrmOndavia& w = fx.Open(area);
        // When ONDAVIA_HEADER_PNG is set, a picture of the window is saved, with the area's width
        // in the file name.
        auto* head = ondavia::test::Child<QWidget>(w, "PanelHead");
        if (!qEnvironmentVariableIsEmpty("ONDAVIA_HEADER_PNG"))
            w.grab().save(qEnvironmentVariable("ONDAVIA_HEADER_PNG") +
                          QStringLiteral("-%1.png").arg(area.width()));
        QCOMPARE(ondavia::test::Child<QLabel>(w, "LblCarKind")->text(),
                 QStringLiteral("22 - 개인택시"));
        const QStringList captions = {"모델명",     "차량번호",   "차대번호", "사업자번호",
                                      "자동차유형", "운전자코드", "시작시간", "종료시간"};
        QList<QRect> places;
        // Only labels named with "Lbl" or showing one of the captions count; any other label in
        // the panel is skipped.
        for (QLabel* label : head->findChildren<QLabel*>()) {
            if (!label->objectName().startsWith("Lbl") && !captions.contains(label->text()))
                continue;
            // Hidden or empty labels are skipped, so they neither fail the width check nor add to
            // the count.
            if (!label->isVisibleTo(&w) || label->text().isEmpty()) continue;
            // The room available is the contents width minus the margin on both sides; the text's
            // horizontal advance must fit within it.
            const int room = label->contentsRect().width() - 2 * label->margin();
            const int needed = label->fontMetrics().horizontalAdvance(label->text());
            QVERIFY2(needed <= room, qPrintable(QStringLiteral("%1 \"%2\": %3 > %4")
                                                    .arg(label->objectName(), label->text())
                                                    .arg(needed)
                                                    .arg(room)));
            // Each label must lie inside the header panel and must not overlap any label checked
            // before it.
            QVERIFY2(head->rect().contains(label->geometry()), qPrintable(label->text()));
            for (const QRect& other : places)
                QVERIFY2(!other.intersects(label->geometry()), qPrintable(label->text()));
            places << label->geometry();
        }
        // The count of placed labels is 12 on an 800-wide area and 16 from 1024 wide up.
        QCOMPARE(places.size(), 6 + 6 + (area.width() >= 1024 ? 4 : 0));
    }

    // Two extended records are written, with different fuel fields and the second one four seconds
    // later. The checks then cover the header labels, the grid cells and the status panels.
    void loadingFillsLabelsGridAndStatus() {
        Fixture fx;
        RecordFields a, b;
        a.extended = b.extended = true;
        a.fuel = "00000A";
        b.fuel = "000014";
        b.time = "100004";
        fx.Write("20261210-12345678-S-01-ABCDEFG.TXT",
                 test::TextFile(MakeHeader(), {MakeRecord(a), MakeRecord(b)}));
        TFrmOndavia& w = fx.Open();
        QCOMPARE(ondavia::test::Child<QLabel>(w, "LblModelName")->text(),
                 QStringLiteral("ON-T100"));
        QCOMPARE(ondavia::test::Child<QLabel>(w, "LblCarKind")->text(),
                 QStringLiteral("21 - 일반택시"));
        QCOMPARE(ondavia::test::Child<QLabel>(w, "LblBusinessNo")->text(),
                 QStringLiteral("123-45-67890"));
        QCOMPARE(ondavia::test::Child<QLabel>(w, "LblStartDateTime")->text(),
                 QStringLiteral("26-12-10 10:00:00"));
        QCOMPARE(ondavia::test::Child<QLabel>(w, "LblEndDateTime")->text(),
                 QStringLiteral("26-12-10 10:00:04"));
        QCOMPARE(ondavia::test::Child<QTableView>(w, "GridTextView")->model()->rowCount(), 2);
        // The recording's table is compared with 5 while the grid shows 2 rows, so the two counts
        // are checked separately.
        QCOMPARE(w.recording().table.Count(), 5);
        QCOMPARE(w.StatusText(1), QStringLiteral("1초 데이터"));
        QCOMPARE(w.StatusText(2), QStringLiteral("연료소모량 : 30  "));
        QCOMPARE(w.StatusText(3), QStringLiteral("레코드 갯수 : 2"));
        QCOMPARE(w.StatusText(4), QStringLiteral("현재 레코드 : 1"));
        QCOMPARE(ondavia::test::Child<QTableView>(w, "GridTextView")
                     ->model()
                     ->index(0, 7)
                     .data()
                     .toString(),
                 QStringLiteral("126.978012 "));
        QCOMPARE(ondavia::test::Child<QTableView>(w, "GridTextView")
                     ->model()
                     ->index(0, 12)
                     .data()
                     .toString(),
                 QStringLiteral("00"));
        // Narrow grid: time, speed, RPM and brake only.
        QVERIFY(!ondavia::test::Child<QTableView>(w, "GridTextView")->isColumnHidden(1));
        // In the narrow grid, column 1 is shown while columns 0 and 5 are hidden. The panel is the
        // grid's width plus 8.
        QVERIFY(ondavia::test::Child<QTableView>(w, "GridTextView")->isColumnHidden(0));
        QVERIFY(ondavia::test::Child<QTableView>(w, "GridTextView")->isColumnHidden(5));
        QCOMPARE(ondavia::test::Child<QWidget>(w, "PanelTextData")->width(), 246 + 8);
        // Wide grid of an extended file: everything but the time column.
        w.PmGridWideClick();
        QCOMPARE(ondavia::test::Child<QWidget>(w, "PanelTextData")->width(), 1032 + 8);
        for (int c = 0; c < 18; ++c)
            QCOMPARE(ondavia::test::Child<QTableView>(w, "GridTextView")->isColumnHidden(c),
                     c == 1);
        QCOMPARE(ondavia::test::Child<QAction>(w, "PmGridWide")->text(),
                 QStringLiteral("텍스트 Grid 축소"));
        w.PmGridWideClick();
        QCOMPARE(ondavia::test::Child<QWidget>(w, "PanelTextData")->width(), 246 + 8);
        QCOMPARE(ondavia::test::Child<QAction>(w, "PmGridWide")->text(),
                 QStringLiteral("텍스트 Grid 확대"));
        // A clean load shows no message box at all.
        QVERIFY(messages.isEmpty());
    }

    // A first or last record whose stamp cannot be read does not stretch
    // the chart's span back to the calendar's day zero: the span runs over
    // the times that were plotted.
    void unreadableEndStampsKeepTheSpanOnPlottedTimes() {
        // The first and last of five records carry month 13. All five rows are still kept, but
        // only the three middle stamps, 06:00:01 to 06:00:03, set the span.
        Fixture fx;
        std::vector<std::string> records;
        for (int i = 0; i < 5; ++i) {
            RecordFields f;
            f.time = test::ClockText(6 * 3600 + i);
            if (i == 0 || i == 4) f.date = "261310";  // month 13
            records.push_back(MakeRecord(f));
        }
        fx.Write("20261210-12345678-S-01-ABCDEFG.TXT", test::TextFile(MakeHeader(), records));
        TFrmOndavia& w = fx.Open();
        QCOMPARE(w.recording().rows.size(), size_t{5});
        // A time of day is a fraction of a day: 06:00:01 is 21601 / 86400 past midnight of
        // 2026-12-10.
        const DateTime first = *EncodeDate(2026, 12, 10) + (6 * 3600 + 1) / 86400.0;
        QVERIFY(std::fabs(w.Shown().Span().start - first) < 1e-9);
        // The span ends two seconds after it starts, at the third record. The tolerance of 1e-9
        // days is below a tenth of a millisecond.
        QVERIFY(std::fabs(w.Shown().Span().end - (first + 2 / 86400.0)) < 1e-9);
        auto* chart = ondavia::test::Child<ChartView>(w, "ChartGraph");
        QVERIFY(chart->SpanMin() >= w.Shown().Span().start);
    }

    // Texts from a data file are shown as they stand: never read as markup.
    void fileTextsShowAsPlainText() {
        Fixture fx;
        test::HeaderFields h;
        // The car number holds markup tags that must reach the label unchanged.
        h.carNo = "<b>12</b>3";
        RecordFields f;
        f.time = "100000";
        fx.Write("20261210-12345678-S-01-ABCDEFG.TXT",
                 test::TextFile(test::MakeHeader(h), {test::MakeRecord(f)}));
        TFrmOndavia& w = fx.Open();
        QCOMPARE(ondavia::test::Child<QLabel>(w, "LblCarNo")->text(), QStringLiteral("<b>12</b>3"));
        // Every label whose text holds "<" must use plain-text format. The count ensures the loop
        // checked at least one such label.
        int checked = 0;
        for (QLabel* label : w.findChildren<QLabel*>()) {
            if (!label->text().contains(QLatin1Char('<'))) continue;
            ++checked;
            QVERIFY2(label->textFormat() == Qt::PlainText, qPrintable(label->objectName()));
        }
        QVERIFY(checked > 0);
    }

    // The first file loads four records. The second holds a record whose RPM field contains a
    // letter, so its load fails.
    void failedLoadClearsTheViewsAndReports() {
        Fixture fx;
        RecordFields bad;
        bad.rpm = "12x4";
        fx.Write("20261210-12345678-01.TXT", OneSecondFile(3));
        fx.Write("20261210-12345678-02.TXT",
                 test::PackedFile(MakeHeader(), {MakeRecord(), MakeRecord(bad)}));
        TFrmOndavia& w = fx.Open();
        QCOMPARE(ondavia::test::Child<QTableView>(w, "GridTextView")->model()->rowCount(), 4);
        ondavia::test::Child<QTableWidget>(w, "GridFileListView")->setCurrentCell(1, 0);
        w.GridFileListViewDblClick();
        QCOMPARE(messages.size(), 1);
        // The message text must match exactly, including the three trailing spaces.
        QCOMPARE(messages[0], QStringLiteral("오류!|자료가 없거나 자료를 읽어 오는중 오류가 "
                                             "발생하여 작업을 할 수 없습니다.   "));
        QCOMPARE(ondavia::test::Child<QTableView>(w, "GridTextView")->model()->rowCount(), 0);
        QCOMPARE(ondavia::test::Child<QLabel>(w, "LblModelName")->text(), QString());
        QCOMPARE(ondavia::test::Child<QLabel>(w, "LblStartDateTime")->text(), QString());
        QVERIFY(!ondavia::test::Child<ondavia::gui::ChartView>(w, "ChartGraph")->isEnabled());
        QVERIFY(!ondavia::test::Child<QSlider>(w, "TBarChart")->isEnabled());
        QCOMPARE(w.StatusText(3), QString());
        // The failed file is not retried until another one is opened.
        w.GridFileListViewDblClick();
        QCOMPARE(messages.size(), 1);
        ondavia::test::Child<QTableWidget>(w, "GridFileListView")->setCurrentCell(0, 0);
        // Choosing the other row loads again, and the grid is back to four rows.
        w.GridFileListViewDblClick();
        QCOMPARE(ondavia::test::Child<QTableView>(w, "GridTextView")->model()->rowCount(), 4);
    }

    // The file spans 5000 seconds. The zoom slider runs from 1 to 4, and at 1 the whole span is
    // shown with the scroll bar disabled.
    void zoomAndScrollOneSecond() {
        Fixture fx;
        fx.Write("20261210-12345678-S-01-ABCDEFG.TXT", OneSecondFile(5000));
        TFrmOndavia& w = fx.Open();
        QVERIFY(ondavia::test::Child<QSlider>(w, "TBarChart")->isEnabled());
        QCOMPARE(ondavia::test::Child<QSlider>(w, "TBarChart")->maximum(), 4);
        QCOMPARE(ondavia::test::Child<QSlider>(w, "TBarChart")->value(), 1);
        QVERIFY(!ondavia::test::Child<QScrollBar>(w, "ScrBarChart")->isEnabled());
        struct Step {
            int position, window, small, large, scrollMax;
        } steps[] = {
            {4, 360, 60, 180, 4640}, {3, 1800, 300, 360, 3200}, {2, 3600, 600, 3600, 1400}};
        for (const Step& s : steps) {
            ondavia::test::Child<QSlider>(w, "TBarChart")->setValue(s.position);
            QCOMPARE(w.WindowLength(), s.window);
            QCOMPARE(SecondsBetween(
                         ondavia::test::Child<ondavia::gui::ChartView>(w, "ChartGraph")->SpanMin(),
                         ondavia::test::Child<ondavia::gui::ChartView>(w, "ChartGraph")->SpanMax()),
                     s.window);
            QCOMPARE(ondavia::test::Child<QScrollBar>(w, "ScrBarChart")->singleStep(), s.small);
            QCOMPARE(ondavia::test::Child<QScrollBar>(w, "ScrBarChart")->pageStep(), s.large);
            QCOMPARE(ondavia::test::Child<QScrollBar>(w, "ScrBarChart")->minimum(), 0);
            QCOMPARE(ondavia::test::Child<QScrollBar>(w, "ScrBarChart")->maximum(), s.scrollMax);
        }
        // Scrolling to the end shows a span ending at the file's end.
        ondavia::test::Child<QScrollBar>(w, "ScrBarChart")
            ->setValue(ondavia::test::Child<QScrollBar>(w, "ScrBarChart")->maximum());
        QCOMPARE(SecondsBetween(
                     ondavia::test::Child<ondavia::gui::ChartView>(w, "ChartGraph")->SpanMax(),
                     w.Shown().Span().end),
                 0);
        QVERIFY(ondavia::test::Child<QScrollBar>(w, "ScrBarChart")->isEnabled());
        // Zooming in keeps the left edge; zooming out again pulls back from the end.
        ondavia::test::Child<QSlider>(w, "TBarChart")->setValue(4);
        QCOMPARE(SecondsBetween(
                     w.Shown().Span().start,
                     ondavia::test::Child<ondavia::gui::ChartView>(w, "ChartGraph")->SpanMin()),
                 1400);
        // Scrolled to the end at 360 seconds, then zoomed out to 1800, the right edge stays at the
        // file's end. The window therefore starts at 3200.
        ondavia::test::Child<QScrollBar>(w, "ScrBarChart")
            ->setValue(ondavia::test::Child<QScrollBar>(w, "ScrBarChart")->maximum());
        ondavia::test::Child<QSlider>(w, "TBarChart")->setValue(3);
        QCOMPARE(SecondsBetween(
                     ondavia::test::Child<ondavia::gui::ChartView>(w, "ChartGraph")->SpanMax(),
                     w.Shown().Span().end),
                 0);
        QCOMPARE(SecondsBetween(
                     ondavia::test::Child<ondavia::gui::ChartView>(w, "ChartGraph")->SpanMin(),
                     ondavia::test::Child<ondavia::gui::ChartView>(w, "ChartGraph")->SpanMax()),
                 1800);
        // Going back to position 1 shows the whole span again and disables scrolling.
        ondavia::test::Child<QSlider>(w, "TBarChart")->setValue(1);
        QCOMPARE(ondavia::test::Child<ondavia::gui::ChartView>(w, "ChartGraph")->SpanMin(),
                 w.Shown().Span().start);
        QCOMPARE(ondavia::test::Child<ondavia::gui::ChartView>(w, "ChartGraph")->SpanMax(),
                 w.Shown().Span().end);
        QVERIFY(!ondavia::test::Child<QScrollBar>(w, "ScrBarChart")->isEnabled());
    }

    // The file spans 8 seconds of hundredths and the slider stops at 3. The window and scroll
    // steps are checked in milliseconds, 3000 at position 3 and 6000 at position 2.
    void zoomHundredths() {
        Fixture fx;
        fx.Write("20261210-12345678-C-01-ABCDEFG.TXT", HundredthsFile(800));
        TFrmOndavia& w = fx.Open();
        QCOMPARE(w.StatusText(1), QStringLiteral("0.01초 데이터"));
        QCOMPARE(ondavia::test::Child<QSlider>(w, "TBarChart")->maximum(), 3);
        ondavia::test::Child<QSlider>(w, "TBarChart")->setValue(3);
        QCOMPARE(MillisecondsBetween(
                     ondavia::test::Child<ondavia::gui::ChartView>(w, "ChartGraph")->SpanMin(),
                     ondavia::test::Child<ondavia::gui::ChartView>(w, "ChartGraph")->SpanMax()),
                 3000);
        QCOMPARE(ondavia::test::Child<QScrollBar>(w, "ScrBarChart")->singleStep(), 1000);
        QCOMPARE(ondavia::test::Child<QScrollBar>(w, "ScrBarChart")->pageStep(), 3000);
        ondavia::test::Child<QSlider>(w, "TBarChart")->setValue(2);
        QCOMPARE(MillisecondsBetween(
                     ondavia::test::Child<ondavia::gui::ChartView>(w, "ChartGraph")->SpanMin(),
                     ondavia::test::Child<ondavia::gui::ChartView>(w, "ChartGraph")->SpanMax()),
                 6000);
    }

    void pointerHint_data() {
        QTest::addColumn<bool>("hundredths");
        QTest::addColumn<QString>("firstLine");
        QTest::addColumn<QString>("secondLine");
        // The 1-second target is 30.5 s past the start and shows 06:00:30. The hundredths target
        // is 3.505 s and shows 06:00:03.50.
        QTest::newRow("1-second") << false << QStringLiteral("2026-12-10 06:00:30")
                                  << QStringLiteral("45 Km/h   1500 RPM   B: OFF");
        QTest::newRow("0.01-second") << true << QStringLiteral("2026-12-10 06:00:03.50")
                                     << QStringLiteral("50 Km/h   1500 RPM   B: OFF");
    }
    void pointerHint() {
        QFETCH(bool, hundredths);
        QFETCH(QString, firstLine);
        QFETCH(QString, secondLine);
        Fixture fx;
        if (hundredths)
            fx.Write("20261210-12345678-C-01-ABCDEFG.TXT", HundredthsFile(800));
        else
            fx.Write("20261210-12345678-S-01-ABCDEFG.TXT", OneSecondFile(100));
        TFrmOndavia& w = fx.Open();
        DateTime target = hundredths ? AddMilliseconds(3505, w.Shown().Span().start)
                                     : AddMilliseconds(30500, w.Shown().Span().start);
        // Find the pixel whose time lies closest past the target.
        int x = 0;
        // Pixels are scanned from the left, and the first whose time reaches the target is used. x
        // > 0 confirms one was found and that it is not the left edge.
        for (int px = 0;
             px < ondavia::test::Child<ondavia::gui::ChartView>(w, "ChartGraph")->width(); ++px) {
            if (ondavia::test::Child<ondavia::gui::ChartView>(w, "ChartGraph")->TimeAtX(px) >=
                target) {
                x = px;
                break;
            }
        }
        QVERIFY(x > 0);
        w.ChartGraphMouseMove(x, 200);
        // The hint has three lines: the time, then speed, RPM and brake, then a line starting with
        // "D: ".
        QStringList lines = ondavia::test::Child<QLabel>(w, "LblChartHint")->text().split('\n');
        QCOMPARE(lines.size(), 3);
        // The last character of the expected time is dropped before the prefix check. A pixel
        // landing one step later, such as 06:00:31 against 06:00:30, still passes.
        QVERIFY2(lines[0].startsWith(firstLine.left(firstLine.size() - 1)), qPrintable(lines[0]));
        QCOMPARE(lines[1], secondLine);
        QVERIFY(lines[2].startsWith("D: "));
        QVERIFY(ondavia::test::Child<QLabel>(w, "LblChartHint")->isVisible());
        // Left of the plotted span the hint goes away.
        w.ChartGraphMouseMove(0, 200);
        QVERIFY(ondavia::test::Child<QLabel>(w, "LblChartHint")->isHidden());
    }

    // The detail command is enabled only above 300 seconds, so 301 records (300 s) leave it
    // disabled and 302 records (301 s) enable it. Each round builds its own fixture and folder.
    void chartPopupDetailNeedsMoreThan300Seconds() {
        for (int seconds : {300, 301}) {
            Fixture fx;
            fx.Write("20261210-12345678-S-01-ABCDEFG.TXT", OneSecondFile(seconds));
            TFrmOndavia& w = fx.Open();
            // Empty handlers are connected so that both chart commands have a receiver, as
            // chartCommandsWaitForTheirWindows shows they need one.
            QObject::connect(&w, &TFrmOndavia::DetailRequested, [] {});
            QObject::connect(&w, &TFrmOndavia::ChartReportRequested, [] {});
            w.PMenuChartPopup();
            QCOMPARE(ondavia::test::Child<QAction>(w, "PMGraphDetail")->isEnabled(),
                     seconds == 301);
            QVERIFY(ondavia::test::Child<QAction>(w, "PMChartPrint")->isEnabled());
            QVERIFY(ondavia::test::Child<QAction>(w, "PMRPMVisible")->isEnabled());
        }
    }

    // Without the detailed graph or the chart report behind them, the chart's
    // commands stay disabled: no key, item or double click opens anything.
    void chartCommandsWaitForTheirWindows() {
        Fixture fx;
        fx.Write("20261210-12345678-S-01-ABCDEFG.TXT", OneSecondFile(600));
        TFrmOndavia& w = fx.Open();
        w.PMenuChartPopup();
        auto* detail = ondavia::test::Child<QAction>(w, "PMGraphDetail");
        auto* print = ondavia::test::Child<QAction>(w, "PMChartPrint");
        QVERIFY(!detail->isEnabled());
        QVERIFY(!print->isEnabled());
        // With both commands disabled, neither Ctrl+P nor a double click on the plot may open a
        // modal window.
        QTest::keyClick(&w, Qt::Key_P, Qt::ControlModifier);
        auto* chart = ondavia::test::Child<ChartView>(w, "ChartGraph");
        QTest::mouseDClick(chart->Plot(), Qt::LeftButton, {}, chart->Plot()->rect().center());
        QVERIFY(QApplication::activeModalWidget() == nullptr);

        // The commands are checked again right after connecting, with no new popup call.
        int details = 0;
        std::pair<DateTime, DateTime> reported{0, 0};
        QObject::connect(&w, &TFrmOndavia::DetailRequested, [&] { ++details; });
        QObject::connect(&w, &TFrmOndavia::ChartReportRequested, [&](DateTime a, DateTime b) {
            reported = {a, b};
        });
        // After the connections the commands are enabled; the report receives the chart's shown
        // span as its two times.
        QVERIFY(detail->isEnabled());
        QVERIFY(print->isEnabled());
        detail->trigger();
        print->trigger();
        QCOMPARE(details, 1);
        QCOMPARE(reported.first, chart->SpanMin());
        QCOMPARE(reported.second, chart->SpanMax());
    }

    // The sizing rule covers the whole window, frame included, at start-up
    // and whenever the desktop's work area changes.
    void windowFrameFitsTheWorkArea_data() {
        QTest::addColumn<QRect>("area");
        QTest::newRow("1366x738") << QRect(0, 0, 1366, 738);
        QTest::newRow("1024x728") << QRect(0, 0, 1024, 728);
        QTest::newRow("1920x1040") << QRect(0, 0, 1920, 1040);
    }
    void windowFrameFitsTheWorkArea() {
        QFETCH(QRect, area);
        Fixture fx;
        // The window opens at a small area first. Emitting the screen's change signal then shows
        // that it resizes to the new area.
        TFrmOndavia& w = fx.Open(QRect(0, 0, 800, 560));
        emit QGuiApplication::primaryScreen()->availableGeometryChanged(area);
        // For these areas at the origin, right + 1 and bottom + 1 are the area's width and height,
        // for example 1366 and 738.
        const MainWindowSize expected = MainWindowSizeFor(area.right() + 1, area.bottom() + 1);
        QCOMPARE(w.frameGeometry().size(), QSize(expected.width, expected.height));
        QVERIFY(area.contains(w.frameGeometry()));
        QCOMPARE(w.ChartShare(), expected.chartShare);
    }

    // Unticking the RPM switch hides the RPM curve at once. Rereading the settings file shows the
    // choice is already saved.
    void rpmSwitchSurvivesARestart() {
        Fixture fx;
        fx.Write("20261210-12345678-S-01-ABCDEFG.TXT", OneSecondFile(10));
        {
            TFrmOndavia& w = fx.Open();
            QVERIFY(ondavia::test::Child<QAction>(w, "PMRPMVisible")->isChecked());
            QVERIFY(ondavia::test::Child<ondavia::gui::ChartView>(w, "ChartGraph")->RpmVisible());
            ondavia::test::Child<QAction>(w, "PMRPMVisible")->trigger();
            QVERIFY(!ondavia::test::Child<ondavia::gui::ChartView>(w, "ChartGraph")->RpmVisible());
        }
        AppState restarted;
        LoadSettings(restarted, fx.dir.path(), fx.state.SettingsFilePath);
        QCOMPARE(restarted.ViewerSettings.RPMVisible, false);
        fx.state.ViewerSettings = restarted.ViewerSettings;
        // The data path is set again to the test's folder, as the fixture's constructor does,
        // before the second window is built.
        fx.state.ViewerSettings.DataFilePath = (fx.dir.path() + "/data/").toStdString();
        TFrmOndavia& again = fx.Open();
        QVERIFY(!ondavia::test::Child<QAction>(again, "PMRPMVisible")->isChecked());
        QVERIFY(!ondavia::test::Child<ondavia::gui::ChartView>(again, "ChartGraph")->RpmVisible());
    }

    void singleInstance() {
        // The process id makes the name unique, so test runs happening at the same time do not see
        // each other.
        const QString id =
            QStringLiteral("ONDAVIA_TEST_%1").arg(QCoreApplication::applicationPid());
        SingleInstance first(id);
        QVERIFY(!first.IsAlreadyRunning());
        QSignalSpy activated(&first, &SingleInstance::Activated);
        SingleInstance second(id);
        QVERIFY(second.IsAlreadyRunning());
        // The spy's wait needs a new signal during the wait; the count also accepts an Activated
        // signal already caught before waiting began.
        QVERIFY(activated.wait(2000) || activated.count() == 1);
    }

  private:
    // Holds every message box as "title|text" in order, cleared before each test function.
    QStringList messages;
};

QTEST_MAIN(MainWindowTest)
#include "mainwindow_test.moc"
