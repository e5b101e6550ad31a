// The day summary and the events list beside the map, in the main window:
// what a file shows, the class box recomputing, checks added and the kind
// filter, picking an entry moving the grid, the export, settings the
// summary cannot take, and the panel laid out whole at common screen sizes.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include "core/common/settings.hpp"
#include "core/data/opendatafile.hpp"
#include "core/search/foldercheck.hpp"
#include "gui/app/application.hpp"
#include "gui/app/appstate.hpp"
#include "gui/app/services.hpp"
#include "gui/output/chartreport.hpp"
#include "gui/viewer/drivingday.hpp"
#include "gui/viewer/eventspanel.hpp"
#include "gui/viewer/mainwindow.hpp"
#include "tests/support/builders.hpp"
#include "tests/support/findchild.hpp"

using namespace ondavia;
using namespace ondavia::gui;
using test::MakeHeader;
using test::MakeRecord;
using test::RecordFields;

// Declared as a metatype so the spies' arguments can be read back with
// value<std::vector<EventEntry>>(). initTestCase also registers the type at runtime.
Q_DECLARE_METATYPE(std::vector<ondavia::EventEntry>)

namespace {

// Six seconds from 10:00:00. Judged as a taxi (the header's kind 21) the
// 20 km/h drop into the fifth second is the one rapid deceleration; as a
// truck the 10 km/h drop and the 6 km/h rise before it count too.
std::string DayFile(const std::string& carKind = "21") {
    // The header's car kind sets the vehicle class the file is judged by. 21 is a taxi, as the
    // tests use it, and 31 a truck.
    test::HeaderFields h;
    h.carKind = carKind;
    std::string out = MakeHeader(h) + "\r\n";
    // The speeds fall by 10 into row 2, rise by 6 into row 3 and fall by 20 into row 4. Their sum
    // is 238, which makes the summary's 0.1 km and 238 / 6 = 39.7 km/h.
    const char* speeds[] = {"050", "050", "040", "046", "026", "026"};
    for (int i = 0; i < 6; ++i) {
        RecordFields f;
        f.time = test::ClockText(10 * 3600 + i);
        f.speed = speeds[i];
        // Latitude rises by 1000 per record and is zero-padded to nine digits. Row 2 therefore
        // reads 37.502000 in the export.
        f.lat = std::to_string(37500000 + i * 1000);
        f.lat.insert(0, 9 - f.lat.size(), '0');
        out += MakeRecord(f) + "\r\n";
    }
    return out;
}

struct Window {
    QTemporaryDir dir;
    AppState state;
    std::unique_ptr<TFrmOndavia> w;
    QStringList messages;

    // The default area is 1366 by 738. The directory gets two files: the taxi day first, then the
    // same day judged as a truck.
    explicit Window(const std::string& ini = {}, QRect area = QRect(0, 0, 1366, 738)) {
        QDir(dir.path()).mkpath("data");
        Write("20261210-12345678-01.TXT", DayFile());
        Write("20261211-12345678-01.TXT", DayFile("31"));
        if (!ini.empty()) {
            QFile f(dir.filePath("ONDAVIA.INI"));
            f.open(QIODevice::WriteOnly);
            f.write(ini.data(), static_cast<qint64>(ini.size()));
        }
        // Each message text is recorded and the hook returns true, so no box pops up. Tests can
        // then assert how many messages were shown. The destructor removes the hook, which
        // captures `this`.
        SetMessageHook([this](const QString&, const QString& text) {
            messages << text;
            return true;
        });
        LoadSettings(state, dir.path(), dir.filePath("ONDAVIA.INI"));
        // The data path is pointed at the temporary folder after loading, overriding any INI
        // value.
        state.ViewerSettings.DataFilePath = (dir.path() + "/data/").toStdString();
        w = std::make_unique<TFrmOndavia>(state);
        w->show();
        // Laying out the main window opens the first file. The events are then processed so the
        // summary and the list catch up.
        w->LayoutMainWindow(area);          // opens the first file
        QCoreApplication::processEvents();  // the figures join the drawn file
    }
    ~Window() { SetMessageHook({}); }
    void Write(const QString& name, const std::string& bytes) {
        QFile f(dir.filePath("data/" + name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
    EventsPanel* Events() const { return w->Events(); }
    void Open(int row) {
        // The row is selected and the double-click handler called directly, as a double-click
        // would.
        test::Child<QTableWidget>(*w, "GridFileListView")->setCurrentCell(row, 0);
        w->GridFileListViewDblClick();
        QCoreApplication::processEvents();
    }
    // Finds a figure by its caption text. A missing caption returns a marker naming the label, so
    // QCOMPARE shows what was not found.
    QString Value(const char* label) const {
        for (int i = 0; i < kSummaryFigureCount; ++i)
            if (Events()->SummaryCaptions[i]->text() == QString::fromUtf8(label))
                return Events()->SummaryValues[i]->text();
        return QStringLiteral("<no %1>").arg(QString::fromUtf8(label));
    }
    QStringList Kinds() const {
        // Each shown entry is written as kind name and row, such as "급감속@4", so whole lists
        // compare in one QCOMPARE.
        QStringList kinds;
        for (const EventEntry& e : Events()->ShownEntries())
            kinds << QString::fromStdString(EventKindName(e.kind)) + "@" + QString::number(e.row);
        return kinds;
    }
};

// The file's own rows, as the checks see them.
GridRows RowsOf(const std::string& bytes) {
    // Opens the bytes as a data file for year 2026 and returns its rows, the same input the checks
    // take in the main window. A fixture that does not load aborts the run.
    test::TempDir tmp;
    OpenedFile opened = OpenDataFile(tmp.Write("20261210-12345678-01.TXT", bytes), 2026);
    if (!opened.ok()) qFatal("fixture does not load");
    return opened.recording->rows;
}

}  // namespace

class EventsPanelTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { qRegisterMetaType<std::vector<EventEntry>>(); }

    void summaryAndListOfTheOpenedFile() {
        Window win;
        EventsPanel* p = win.Events();
        QCOMPARE(p->CBoxVehicleClass->currentText(), QStringLiteral("택시"));
        QVERIFY(p->CBoxVehicleClass->isEnabled());
        // 238 km/h-seconds is 0.066 km, shown rounded as 0.1 km.
        QCOMPARE(win.Value("주행거리"), QStringLiteral("0.1 km"));  // 238 km/h-seconds
        QCOMPARE(win.Value("운전시간"), QStringLiteral("0:00:06"));
        QCOMPARE(win.Value("정차시간"), QStringLiteral("0:00:00"));
        QCOMPARE(win.Value("최고속도"), QStringLiteral("50 km/h"));
        QCOMPARE(win.Value("평균속도"), QStringLiteral("39.7 km/h"));
        // As a taxi only the 20 km/h drop into row 4 counts: one event.
        QCOMPARE(win.Value("위험운전"), QStringLiteral("1건"));
        QCOMPARE(win.Value("100km당"), QStringLiteral("-"));  // under 1 km: no rate
        QCOMPARE(win.Value("급감속"), QStringLiteral("1"));
        QCOMPARE(win.Value("급가속"), QStringLiteral("0"));
        QCOMPARE(win.Kinds(), QStringList{"급감속@4"});
        const EventEntry& e = p->ShownEntries()[0];
        QCOMPARE(e.speed, 26);
        auto* list = test::Child<QTableView>(*win.w, "GridEventList");
        QCOMPARE(list->model()->rowCount(), 1);
        // The list's columns are time as yy-mm-dd hh:mm:ss, kind name and speed.
        QCOMPARE(list->model()->index(0, 0).data().toString(), QStringLiteral("26-12-10 10:00:04"));
        QCOMPARE(list->model()->index(0, 1).data().toString(), QStringLiteral("급감속"));
        QCOMPARE(list->model()->index(0, 2).data().toInt(), 26);
        QVERIFY(!p->LblDrivingSettings->isVisible());

        // No file: the figures and the list empty, the box off, the map told.
        QSignalSpy shown(p, &EventsPanel::EventsShown);
        win.w->ClearView();
        QVERIFY(!win.w->Day().IsShown());
        QCOMPARE(win.Value("주행거리"), QString());
        QCOMPARE(list->model()->rowCount(), 0);
        QVERIFY(!p->CBoxVehicleClass->isEnabled());
        QVERIFY(!p->SBtnEventExport->isEnabled());
        QVERIFY(!shown.isEmpty());
        QVERIFY(shown.last()[0].value<std::vector<EventEntry>>().empty());
        QVERIFY(win.messages.isEmpty());
    }

    void classChangeRecomputes() {
        Window win;
        EventsPanel* p = win.Events();
        QSignalSpy shown(p, &EventsPanel::EventsShown);
        QSignalSpy changed(&win.w->Day(), &DrivingDay::Changed);
        const int truck = p->CBoxVehicleClass->findText(QStringLiteral("화물"));
        QVERIFY(truck >= 0);
        // setCurrentIndex alone does not emit activated, so the test emits it as a user's choice
        // would.
        p->CBoxVehicleClass->setCurrentIndex(truck);
        emit p->CBoxVehicleClass->activated(truck);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(win.w->Day().Class(), VehicleClass::Truck);
        QVERIFY(win.w->Day().ClassChosen());
        QVERIFY(p->CBoxVehicleClass->toolTip().contains(QStringLiteral("직접")));
        // As a truck, the 10 km/h drop, the 6 km/h rise and the 20 km/h drop all count.
        QCOMPARE(win.Kinds(), (QStringList{"급감속@2", "급가속@3", "급감속@4"}));
        QCOMPARE(win.Value("급감속"), QStringLiteral("2"));
        QCOMPARE(win.Value("급가속"), QStringLiteral("1"));
        QCOMPARE(win.Value("위험운전"), QStringLiteral("3건"));
        QCOMPARE(shown.last()[0].value<std::vector<EventEntry>>().size(), size_t{3});
        // The same class again changes nothing.
        emit p->CBoxVehicleClass->activated(truck);
        QCOMPARE(changed.count(), 1);

        // The next file is judged by its own header again (31: a truck), and
        // back on the first file the taxi's one event returns.
        win.Open(1);
        // Opening another file drops the user's choice. The file's own header (31) gives the
        // truck.
        QVERIFY(!win.w->Day().ClassChosen());
        QCOMPARE(p->CBoxVehicleClass->currentText(), QStringLiteral("화물"));
        QCOMPARE(win.Kinds().size(), 3);
        win.Open(0);
        QCOMPARE(p->CBoxVehicleClass->currentText(), QStringLiteral("택시"));
        QCOMPARE(win.Kinds(), QStringList{"급감속@4"});
    }

    void pickingAnEntryMovesTheGrid() {
        Window win;
        EventsPanel* p = win.Events();
        emit p->CBoxVehicleClass->activated(p->CBoxVehicleClass->findText(QStringLiteral("화물")));
        auto* grid = test::Child<QTableView>(*win.w, "GridTextView");
        auto* list = test::Child<QTableView>(*win.w, "GridEventList");
        QSignalSpy current(&win.w->Shown(), &ShownFile::CurrentRecordChanged);
        struct Case {
            int entry, row;
        };
        // With the truck's three entries, entry i lands on the grid row that entry sits on. The
        // status bar shows that row plus one.
        for (const Case c : {Case{2, 4}, Case{0, 2}, Case{1, 3}}) {
            // As a click would: the list's current row.
            list->setCurrentIndex(list->model()->index(c.entry, 1));
            QCOMPARE(grid->currentIndex().row(), c.row);
            QCOMPARE(win.w->Shown().CurrentRecord(), c.row);
            QCOMPARE(current.last()[0].toInt(), c.row);
            QCOMPARE(win.w->StatusText(4), QStringLiteral("현재 레코드 : %1").arg(c.row + 1));
        }
        // Picked from code, the list's row follows as well.
        p->PickEntry(2);
        QCOMPARE(list->currentIndex().row(), 2);
        QCOMPARE(grid->currentIndex().row(), 4);
        // An index past the list's end is ignored.
        p->PickEntry(7);  // none such: nothing moves
        QCOMPARE(grid->currentIndex().row(), 4);
    }

    void checksAndTheKindFilter() {
        Window win;
        EventsPanel* p = win.Events();
        const GridRows rows = RowsOf(DayFile());
        // The first check that finds anything in the file.
        SearchKind kind{};
        std::vector<EventEntry> hits;
        // Tries the ten search kinds in order and keeps the first that finds something in the day
        // file.
        for (int k = 1; k <= 10 && hits.empty(); ++k) {
            kind = static_cast<SearchKind>(k);
            hits = CheckEntries(rows, RunSearch(rows, kind, DefaultSearchOptions(kind)));
        }
        QVERIFY(!hits.empty());
        QSignalSpy shown(p, &EventsPanel::EventsShown);
        // Through the button's menu, as a person adds it.
        auto* menu = test::Child<QMenu>(*win.w, "PMenuEventChecks");
        // The menu's actions are ordered by search kind, so kind k is action k - 1.
        menu->actions()[static_cast<int>(kind) - 1]->trigger();
        QVERIFY(p->CheckShown(kind));
        const std::vector<EventEntry> behaviours = BehaviourEntries(win.w->Day().Report());
        // The expected list merges the day's behaviour entries with the check's hits. Entries are
        // compared through their CSV text.
        const std::vector<EventEntry> all = MergeEntries(behaviours, hits);
        QCOMPARE(EventsCsv(p->AllEntries()), EventsCsv(all));
        QCOMPARE(EventsCsv(p->ShownEntries()), EventsCsv(all));
        QCOMPARE(EventsCsv(shown.last()[0].value<std::vector<EventEntry>>()), EventsCsv(all));

        // The filter offers every kind present with its count.
        auto* filter = test::Child<QComboBox>(*win.w, "CBoxEventKind");
        // The filter holds all, the taxi's one behaviour kind and the added check, each with its
        // count.
        QCOMPARE(filter->count(), 3);
        QCOMPARE(filter->itemText(0), QStringLiteral("전체 (%1)").arg(all.size()));
        QCOMPARE(filter->itemText(1), QStringLiteral("급감속 (1)"));
        const QString checkName = QString::fromStdString(EventKindName({true, int(kind)}));
        QCOMPARE(filter->itemText(2), QStringLiteral("%1 (%2)").arg(checkName).arg(hits.size()));
        filter->setCurrentIndex(2);
        QCOMPARE(EventsCsv(p->ShownEntries()), EventsCsv(hits));
        QCOMPARE(EventsCsv(shown.last()[0].value<std::vector<EventEntry>>()), EventsCsv(hits));
        // Picking in a filtered list moves to that entry's row.
        p->PickEntry(0);
        QCOMPARE(win.w->Shown().CurrentRecord(), static_cast<int>(hits[0].row));

        // The class changes: the filter and the check stay.
        emit p->CBoxVehicleClass->activated(p->CBoxVehicleClass->findText(QStringLiteral("화물")));
        // Changing the class recomputes the behaviours but keeps the chosen filter and the added
        // check.
        QCOMPARE(filter->currentText(), QStringLiteral("%1 (%2)").arg(checkName).arg(hits.size()));
        QCOMPARE(EventsCsv(p->ShownEntries()), EventsCsv(hits));

        // Taken away, its kind leaves the filter, which falls back to all.
        menu->actions()[static_cast<int>(kind) - 1]->trigger();
        QVERIFY(!p->CheckShown(kind));
        // Removing the check removes its kind from the filter, which falls back to index 0, all
        // entries.
        QCOMPARE(filter->currentIndex(), 0);
        QCOMPARE(EventsCsv(p->ShownEntries()), EventsCsv(BehaviourEntries(win.w->Day().Report())));

        // A check added, then another file: the list starts from its behaviours.
        p->SetCheckShown(kind, true);
        win.Open(1);
        QVERIFY(!p->CheckShown(kind));
        QVERIFY(!menu->actions()[static_cast<int>(kind) - 1]->isChecked());
        QCOMPARE(EventsCsv(p->AllEntries()), EventsCsv(BehaviourEntries(win.w->Day().Report())));
    }

    void exportWritesTheShownEntries() {
        Window win;
        EventsPanel* p = win.Events();
        emit p->CBoxVehicleClass->activated(p->CBoxVehicleClass->findText(QStringLiteral("화물")));
        // The truck class plus the deceleration filter leaves two entries, rows 2 and 4.
        p->SetKindFilter(EventKind{false, static_cast<int>(Behaviour::RapidDecel)});
        QCOMPARE(p->ShownEntries().size(), size_t{2});
        QString suggested;
        QString answer = win.dir.filePath("out/events.csv");
        // The file dialog is replaced by a lambda. It records the suggested name and returns
        // `answer`, so each export's target is set by the test.
        p->ChooseExportFile = [&](QWidget*, const QString& s) {
            suggested = s;
            return answer;
        };
        QDir(win.dir.path()).mkpath("out");

        // CSV: exactly the shown entries.
        p->SBtnEventExport->click();
        // The suggested name is the data file's name plus "-events.csv", in the data folder.
        QCOMPARE(suggested, win.dir.filePath("data/20261210-12345678-01-events.csv"));
        QFile csv(answer);
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QByteArray bytes = csv.readAll();
        QCOMPARE(bytes.toStdString(), EventsCsv(p->ShownEntries()));
        QVERIFY(bytes.startsWith("kind,name,row,last_row,time,speed,latitude,longitude\n"));
        QVERIFY(bytes.contains("rapid_decel,급감속,2,2,26-12-10 10:00:02,40,37.502000,"));
        QVERIFY(!bytes.contains("rapid_accel"));

        // Workbook: one sheet with the entries' texts.
        answer = win.dir.filePath("out/events.xlsx");
        p->ExportClick();
        QVERIFY(QFileInfo::exists(answer));
        QProcess unzip;
        // unzip -p prints the shared strings and the first sheet, so the workbook's texts can be
        // searched as one string.
        unzip.start("unzip", {"-p", answer, "xl/sharedStrings.xml", "xl/worksheets/sheet1.xml"});
        QVERIFY(unzip.waitForFinished());
        const QString xml = QString::fromUtf8(unzip.readAllStandardOutput());
        for (const char* text :
             {"시간", "종류", "속도", "급감속", "26-12-10 10:00:02", "26-12-10 10:00:04"})
            QVERIFY2(xml.contains(QString::fromUtf8(text)), text);
        QVERIFY(!xml.contains(QStringLiteral("급가속")));

        // Cancelled: nothing written; a folder that is not there: told, no file.
        answer.clear();
        p->ExportClick();
        QVERIFY(win.messages.isEmpty());
        answer = win.dir.filePath("missing/events.csv");
        // A target in a folder that does not exist fails with one message naming the path and
        // leaves no file.
        QVERIFY(!p->ExportTo(answer));
        QCOMPARE(win.messages.size(), 1);
        QVERIFY(win.messages[0].contains(answer));
        QVERIFY(!QFileInfo::exists(answer));
        // Only the two successful exports remain in the output folder.
        QCOMPARE(QDir(win.dir.filePath("out")).entryList(QDir::Files),
                 (QStringList{"events.csv", "events.xlsx"}));
    }

    void settingsTheSummaryCannotTake() {
        // A threshold that is no number and a class that names none: both
        // fall back, are named beside the class box, and no box pops up.
        Window win("[DRIVING]\r\nTaxiDecel=abc\r\nDefaultClass=boat\r\n");
        EventsPanel* p = win.Events();
        QVERIFY(p->LblDrivingSettings->isVisible());
        const QString tip = p->LblDrivingSettings->toolTip();
        QVERIFY(tip.contains(QStringLiteral("TaxiDecel")));
        QVERIFY(tip.contains(QStringLiteral("DefaultClass")));
        // Both bad values fall back. Taxi deceleration uses 14, so only the 20 km/h drop counts.
        QCOMPARE(win.Kinds(), QStringList{"급감속@4"});  // the default 14 applies
        win.Open(1);
        // Reopening files must not pop up the settings problem as a message either.
        win.Open(0);
        QVERIFY(win.messages.isEmpty());

        // A threshold that applies: with TaxiDecel 5 the 10 km/h drop counts.
        Window tight("[DRIVING]\r\nTaxiDecel=5\r\n");
        QVERIFY(!tight.Events()->LblDrivingSettings->isVisible());
        // With 5 the 10 km/h drop into row 2 counts as well.
        QCOMPARE(tight.Kinds(), (QStringList{"급감속@2", "급감속@4"}));
    }

    // The chart report prints what the window's summary shows, the class
    // chosen in the box included.
    void chartReportPrintsTheShownSummary() {
        QTemporaryDir dir;
        QVERIFY(QDir().mkpath(dir.filePath("data")));
        QFile f(dir.filePath("data/20261210-12345678-01.TXT"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        const std::string bytes = DayFile();
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
        f.close();
        const QString ini = dir.filePath("ONDAVIA.INI");
        // The INI points the application at the data folder, so it opens the day file on showing.
        QVERIFY(WriteSettingString(ini.toStdString(), kSectionPathname, kKeyDataFilePath,
                                   dir.filePath("data/").toStdString()));
        Application app(dir.path(), ini);
        TFrmOndavia* w = app.FrmOndavia();
        app.Show();
        QCoreApplication::processEvents();
        QVERIFY(w->Day().IsShown());
        EventsPanel* p = w->Events();
        // The truck class is chosen so the report must reflect the box, not the header's taxi.
        emit p->CBoxVehicleClass->activated(p->CBoxVehicleClass->findText(QStringLiteral("화물")));

        TFrmDtgAnalyP_A* report = app.ChartReport();
        const QString pdf = dir.filePath("report.pdf");
        // The PDF dialog is replaced so the report is written to a known path, then read back as
        // text with pdftotext.
        report->ChoosePdfFile = [pdf](QWidget*, const QString&) { return pdf; };
        const ChartSpan span = w->Shown().Span();
        report->SetSpan(span.start, span.end);
        test::Child<QPushButton>(*report, "BBtnPdf")->click();
        QProcess text;
        text.start("pdftotext", {"-layout", pdf, "-"});
        QVERIFY(text.waitForFinished());
        const QString page = QString::fromUtf8(text.readAllStandardOutput());
        QVERIFY2(page.contains(QStringLiteral("운행 요약")), qPrintable(page));
        // The business number stands for the company the settings lack.
        QVERIFY2(page.contains(QStringLiteral("사업자번호 : 123-45-67890")), qPrintable(page));
        QVERIFY(page.contains(QStringLiteral("화물")));
        // The truck's three events, and the average speed that does not depend on the class.
        QVERIFY(page.contains(QStringLiteral("3건")));
        QVERIFY(page.contains(QStringLiteral("39.7 km/h")));
    }

    void laidOutWhole_data() {
        QTest::addColumn<QRect>("area");
        // Two screen sizes, each given as the area the window may take.
        QTest::newRow("1366x768") << QRect(0, 0, 1366, 738);
        QTest::newRow("1920x1080") << QRect(0, 0, 1920, 1040);
    }
    void laidOutWhole() {
        QFETCH(QRect, area);
        Window win({}, area);
        EventsPanel* p = win.Events();
        // The widest texts the panel can be given: every kind of entry, a
        // long day's figures, every class.
        for (int k = 1; k <= 10; ++k)
            p->SetCheckShown(static_cast<SearchKind>(k), true);
        QApplication::processEvents();

        const QRect panel = p->geometry();
        QVERIFY(p->isVisible());
        for (const char* other : {"PanelMap", "PanelTextData", "PanelFileList"}) {
            QWidget* o = test::Child<QWidget>(*win.w, other);
            // The panel must not overlap the map, text or file list panels.
            QVERIFY2(!panel.intersects(o->geometry()), other);
        }
        QVERIFY(test::Child<QWidget>(*win.w, "PanelMap")->width() >= 400);
        QVERIFY(panel.right() < win.w->centralWidget()->width());
        // The panel's bottom lines up with the map panel's bottom.
        QCOMPARE(panel.bottom(), test::Child<QWidget>(*win.w, "PanelMap")->geometry().bottom());

        // Every component inside the panel, none over another, each text whole.
        QList<QWidget*> parts;
        for (QObject* o : p->children()) {
            auto* widget = qobject_cast<QWidget*>(o);
            // Hidden children and separate windows, such as menus, are skipped. Each remaining
            // child must lie inside the panel and overlap none seen before it.
            if (!widget || !widget->isVisible() || widget->isWindow()) continue;
            QVERIFY2(p->rect().contains(widget->geometry()), qPrintable(widget->objectName()));
            for (QWidget* before : parts)
                QVERIFY2(!before->geometry().intersects(widget->geometry()),
                         qPrintable(before->objectName() + " / " + widget->objectName()));
            parts << widget;
        }
        // At least a caption and a value per figure, plus five more controls.
        QVERIFY(parts.size() >= 2 * kSummaryFigureCount + 5);
        auto fits = [](QLabel* label, const QString& text) {
            return label->fontMetrics().horizontalAdvance(text) <= label->contentsRect().width();
        };
        // The widest values the first seven figures can show. Any later figure is checked against
        // "99999".
        const char* const widestValues[] = {"9999.9 km",  "999:59:59", "999:59:59", "300 km/h",
                                            "300.0 km/h", "99999건",   "999.99건"};
        for (int i = 0; i < kSummaryFigureCount; ++i) {
            QLabel* caption = p->SummaryCaptions[i];
            QLabel* value = p->SummaryValues[i];
            QVERIFY2(fits(caption, caption->text()), qPrintable(caption->text()));
            QVERIFY2(fits(value, QString::fromUtf8(i < 7 ? widestValues[i] : "99999")),
                     qPrintable(caption->text()));
            QVERIFY(caption->height() >= caption->fontMetrics().height());
        }
        for (QToolButton* b : {p->SBtnEventChecks, p->SBtnEventExport})
            QVERIFY2(b->width() >= b->sizeHint().width(), qPrintable(b->text()));
        for (int c = 0; c < p->CBoxVehicleClass->count(); ++c)
            QVERIFY(p->CBoxVehicleClass->width() >= p->CBoxVehicleClass->sizeHint().width());
        // The filter box shows its current choice whole (its list opens wider).
        QVERIFY(p->CBoxEventKind->fontMetrics().horizontalAdvance(p->CBoxEventKind->currentText()) +
                    30 <=
                p->CBoxEventKind->width());

        // The list: every column's texts whole, no sideways scrolling.
        auto* list = p->GridEventList;
        const QFontMetrics fm = list->fontMetrics();
        // 8 px of padding per cell beyond the text's own width.
        const int pad = 8;
        int columns = 0;
        for (int c = 0; c < 3; ++c)
            columns += list->columnWidth(c);
        // The three columns fit in the viewport, so the list never scrolls sideways.
        QVERIFY(columns <= list->viewport()->width());
        QVERIFY(fm.horizontalAdvance(QStringLiteral("26-12-10 10:00:04")) + pad <=
                list->columnWidth(0));
        for (int k = 0; k < kBehaviourCount; ++k)
            QVERIFY(fm.horizontalAdvance(QString::fromStdString(EventKindName({false, k}))) + pad <=
                    list->columnWidth(1));
        for (int k = 1; k <= 10; ++k)
            QVERIFY2(fm.horizontalAdvance(QString::fromStdString(EventKindName({true, k}))) + pad <=
                         list->columnWidth(1),
                     EventKindName({true, k}).c_str());
        QVERIFY(fm.horizontalAdvance(QStringLiteral("300")) + pad <= list->columnWidth(2));
        for (int c = 0; c < 3; ++c)
            QVERIFY(list->horizontalHeader()->fontMetrics().horizontalAdvance(
                        list->model()->headerData(c, Qt::Horizontal).toString()) +
                        pad <=
                    list->columnWidth(c));
        // At least a few entries in sight.
        QVERIFY(list->viewport()->height() >= 4 * list->verticalHeader()->defaultSectionSize());
    }
};

QTEST_MAIN(EventsPanelTest)
#include "eventspanel_test.moc"
