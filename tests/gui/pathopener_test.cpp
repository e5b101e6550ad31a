// Opening from outside the file list: a file or folder dropped on the main
// window, given to a second start, picked from the recent folders of the
// folder button; and the help page with the About box.
#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QToolButton>
#include <QUrl>
#include <QtTest>

#include "core/common/settings.hpp"
#include "gui/app/application.hpp"
#include "gui/app/appstate.hpp"
#include "gui/app/helpwindow.hpp"
#include "gui/app/services.hpp"
#include "gui/app/singleinstance.hpp"
#include "gui/viewer/filelistpanel.hpp"
#include "gui/viewer/mainwindow.hpp"
#include "gui/viewer/pathopener.hpp"
#include "tests/support/builders.hpp"
#include "tests/support/findchild.hpp"

using namespace ondavia;
using namespace ondavia::gui;
using ondavia::test::Child;

namespace {

std::string DataFile(int seconds) {
    std::string out = test::MakeHeader() + "\r\n";
    for (int i = 0; i <= seconds; ++i) {
        test::RecordFields f;
        f.time = test::ClockText(6 * 3600 + i);
        out += test::MakeRecord(f) + "\r\n";
    }
    return out;
}

struct Fixture {
    QTemporaryDir dir;
    AppState state;
    std::unique_ptr<TFrmOndavia> window;

    Fixture() {
        LoadSettings(state, dir.path(), dir.filePath("ONDAVIA.INI"));
        state.ViewerSettings.DataFilePath = (dir.path() + "/start/").toStdString();
        for (const char* folder : {"start", "a", "b"})
            QDir(dir.path()).mkpath(QString::fromLatin1(folder));
        Write("start/20261210-12345678-01.TXT", DataFile(5));
        Write("a/20261210-12345678-01.TXT", DataFile(7));
        Write("a/20261211-12345678-02.TXT", DataFile(9));
        Write("a/20261211-12345678-03.TXT", "junk");
        Write("b/20261212-12345678-01.TXT", DataFile(3));
        Write("a/notes.txt", "hello");
    }
    QString Path(const QString& name) const { return dir.filePath(name); }
    void Write(const QString& name, const std::string& bytes) {
        QFile f(dir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
    TFrmOndavia& Open() {
        window = std::make_unique<TFrmOndavia>(state);
        window->show();
        window->LayoutMainWindow(QRect(0, 0, 1366, 738));
        return *window;
    }
    PathOpener& Opener() { return *window->findChild<PathOpener*>(); }
    QString Loaded() const { return state.LoadedFilePath; }
    int Records() const { return Child<QTableView>(*window, "GridTextView")->model()->rowCount(); }
    std::vector<std::string> SavedRecent() const {
        AppState reread;
        LoadSettings(reread, dir.path(), state.SettingsFilePath);
        return reread.ViewerSettings.RecentFolders;
    }
    std::string SavedDataPath() const {
        AppState reread;
        LoadSettings(reread, dir.path(), state.SettingsFilePath);
        return reread.ViewerSettings.DataFilePath;
    }
};

// Drags the URLs onto a widget as the desktop would: enter, then drop.
bool DropOn(QWidget* target, const QList<QUrl>& urls) {
    QMimeData data;
    data.setUrls(urls);
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

}  // namespace

class PathOpenerTest : public QObject {
    Q_OBJECT

    QStringList messages;

  private slots:
    void initTestCase() {
        InstallFontSubstitutes();
        SetMessageHook([this](const QString& title, const QString& text) {
            messages << title + "|" + text;
            return false;
        });
    }
    void cleanupTestCase() { SetMessageHook({}); }
    void init() { messages.clear(); }

    // A dropped file lists its folder (saved as the data folder) and opens
    // that file rather than the folder's first; a dropped folder is listed
    // and its first file opened, as the folder button does.
    void dropFileAndFolder() {
        Fixture fx;
        TFrmOndavia& w = fx.Open();
        QVERIFY(fx.Loaded().endsWith("START/20261210-12345678-01.TXT"));

        QVERIFY(DropOn(Child<QTableView>(w, "GridTextView"),
                       {QUrl::fromLocalFile(fx.Path("a/20261211-12345678-02.TXT"))}));
        QVERIFY2(fx.Loaded().endsWith("/A/20261211-12345678-02.TXT"), qPrintable(fx.Loaded()));
        QCOMPARE(fx.Records(), 10);
        QCOMPARE(Child<QTableWidget>(w, "GridFileListView")->currentRow(), 1);
        QCOMPARE(fx.SavedDataPath(), (fx.Path("a") + "/").toStdString());
        QVERIFY(messages.isEmpty());

        // Dropped on the map panel, a folder.
        QVERIFY(DropOn(Child<QWidget>(w, "PanelMap"), {QUrl::fromLocalFile(fx.Path("b"))}));
        QVERIFY(fx.Loaded().endsWith("/B/20261212-12345678-01.TXT"));
        QCOMPARE(fx.Records(), 4);
        QCOMPARE(fx.SavedRecent(), (std::vector<std::string>{(fx.Path("b") + "/").toStdString(),
                                                             (fx.Path("a") + "/").toStdString()}));
    }

    // With one work date shown, a dropped file's date becomes the work date.
    void dropFileOfAnotherWorkDate() {
        Fixture fx;
        fx.state.ViewerSettings.AllWorkDate = false;
        TFrmOndavia& w = fx.Open();
        QVERIFY(Child<QRadioButton>(w, "RBtnToday")->isChecked());
        QVERIFY(DropOn(&w, {QUrl::fromLocalFile(fx.Path("a/20261211-12345678-02.TXT"))}));
        QCOMPARE(Child<QDateEdit>(w, "DEdtFileDate")->date(), QDate(2026, 12, 11));
        QCOMPARE(Child<QTableWidget>(w, "GridFileListView")->rowCount(), 1);
        QVERIFY(fx.Loaded().endsWith("/A/20261211-12345678-02.TXT"));
    }

    // What cannot be opened is named in a message and nothing changes:
    // not a data file, a damaged one, a missing path; several URLs or a
    // remote one are refused at the drag.
    void refusedDropsChangeNothing_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("says");
        QTest::newRow("not a data file name") << "a/notes.txt"
                                              << "운행기록 파일 이름이 아닙니다";
        QTest::newRow("damaged") << "a/20261211-12345678-03.TXT"
                                 << "운행기록 파일 형식이 아닙니다";
        QTest::newRow("missing") << "a/20261211-12345678-09.TXT"
                                 << "파일을 찾을 수 없습니다";
    }
    void refusedDropsChangeNothing() {
        QFETCH(QString, path);
        QFETCH(QString, says);
        Fixture fx;
        TFrmOndavia& w = fx.Open();
        const QString before = fx.Loaded();
        const std::string savedBefore = fx.SavedDataPath();
        DropOn(&w, {QUrl::fromLocalFile(fx.Path(path))});
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.front().startsWith(QStringLiteral("오류!|") + says),
                 qPrintable(messages.front()));
        QVERIFY(messages.front().contains(fx.Path(path)));
        QCOMPARE(fx.Loaded(), before);
        QCOMPARE(fx.SavedDataPath(), savedBefore);
        QVERIFY(fx.state.ViewerSettings.RecentFolders.empty());
    }
    void refusedDrags() {
        Fixture fx;
        TFrmOndavia& w = fx.Open();
        QVERIFY(
            !DropOn(&w, {QUrl::fromLocalFile(fx.Path("a")), QUrl::fromLocalFile(fx.Path("b"))}));
        QVERIFY(!DropOn(&w, {QUrl(QStringLiteral("https://example.invalid/x.TXT"))}));
        QVERIFY(fx.Loaded().endsWith("START/20261210-12345678-01.TXT"));
        QVERIFY(messages.isEmpty());
    }

    // A start argument: the first listing is already the argument's folder
    // with its file opened, and opening it then loads nothing twice but
    // saves the folder as the folder button would.
    void startArgument() {
        Fixture fx;
        fx.window = std::make_unique<TFrmOndavia>(fx.state);
        TFrmOndavia& w = *fx.window;
        QSignalSpy loads(&w.Shown(), &ShownFile::Released);
        const QString arg = fx.Path("a/20261211-12345678-02.TXT");
        fx.Opener().PrepareStart(arg);
        w.show();
        w.LayoutMainWindow(QRect(0, 0, 1366, 738));
        QVERIFY(fx.Loaded().endsWith("/A/20261211-12345678-02.TXT"));
        const int loadsAtStart = loads.count();
        QVERIFY(fx.Opener().Open(arg));
        QCOMPARE(loads.count(), loadsAtStart);
        QCOMPARE(fx.SavedDataPath(), (fx.Path("a") + "/").toStdString());
        QCOMPARE(fx.SavedRecent().size(), size_t(1));
        QVERIFY(messages.isEmpty());
    }

    // A second start hands its argument to the running one, which opens it.
    void secondStartHandsOverItsArgument() {
        Fixture fx;
        fx.Open();
        const QString id =
            QStringLiteral("ONDAVIA_OPEN_%1").arg(QCoreApplication::applicationPid());
        SingleInstance running(id);
        QVERIFY(!running.IsAlreadyRunning());
        PathOpener& opener = fx.Opener();
        connect(&running, &SingleInstance::OpenRequested, &opener,
                [&opener](const QString& path) { opener.Open(path); });
        QSignalSpy activated(&running, &SingleInstance::Activated);
        // A name with a line break (where names can hold one) and Hangul
        // travels whole.
#ifdef Q_OS_WIN
        const QString folder = fx.Path(QStringLiteral("폴더 둘"));
#else
        const QString folder = fx.Path(QStringLiteral("폴더\n둘"));
#endif
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::copy(fx.Path("b/20261212-12345678-01.TXT"),
                            folder + "/20261212-12345678-01.TXT"));
        {
            SingleInstance second(id);
            QVERIFY(second.IsAlreadyRunning(folder + "/20261212-12345678-01.TXT"));
        }
        const QString handed = QFileInfo(folder).fileName() + "/20261212-12345678-01.TXT";
        QTRY_VERIFY2(QDir::fromNativeSeparators(fx.Loaded()).endsWith(handed, Qt::CaseInsensitive),
                     qPrintable(fx.Loaded()));
        QCOMPARE(activated.count(), 1);
        // A start without an argument only brings the window forward.
        {
            SingleInstance third(id);
            QVERIFY(third.IsAlreadyRunning());
        }
        QTRY_COMPARE(activated.count(), 2);
        QVERIFY(QDir::fromNativeSeparators(fx.Loaded()).endsWith(handed, Qt::CaseInsensitive));
    }

    // The folders listed last are offered by the folder button, newest
    // first, at most eight, saved in the settings file and there again after
    // a restart; picking one lists it; a vanished one is named and dropped.
    void recentFolders() {
        Fixture fx;
        QStringList folders;
        for (int i = 0; i < 10; ++i) {
            folders << fx.Path(QStringLiteral("f%1 & co").arg(i));
            QDir().mkpath(folders.back());
        }
        {
            TFrmOndavia& w = fx.Open();
            QMenu* menu = Child<QMenu>(w, "PMenuRecentFolders");
            QCOMPARE(Child<QToolButton>(w, "SBtnPathName")->menu(), menu);
            emit menu->aboutToShow();
            QCOMPARE(menu->actions().size(), 1);
            QVERIFY(!menu->actions().front()->isEnabled());
            int chosen = 0;
            w.SetFolderChooser([&](QWidget*, const QString&) { return folders[chosen]; });
            for (chosen = 0; chosen < 10; ++chosen)
                w.FileList()->SBtnPathNameClick();
            chosen = 5;  // again: moves to the top, no second entry
            w.FileList()->SBtnPathNameClick();
        }
        std::vector<std::string> expected;
        for (int i : {5, 9, 8, 7, 6, 4, 3, 2})
            expected.push_back((folders[i] + "/").toStdString());
        QCOMPARE(fx.SavedRecent(), expected);

        AppState restarted;
        LoadSettings(restarted, fx.dir.path(), fx.state.SettingsFilePath);
        fx.state.ViewerSettings = restarted.ViewerSettings;
        TFrmOndavia& w = fx.Open();
        QMenu* menu = Child<QMenu>(w, "PMenuRecentFolders");
        emit menu->aboutToShow();
        QCOMPARE(menu->actions().size(), 8);
        // Shown as the folder's name: "&" is no mnemonic.
        QCOMPARE(menu->actions()[1]->text(), QString(folders[9] + "/").replace("&", "&&"));
        Child<QAction>(menu, "PMRecentFolder3")->trigger();
        QCOMPARE(Child<QLabel>(w, "LblPathName")->text(), folders[8] + "/");
        QCOMPARE(fx.SavedRecent().front(), (folders[8] + "/").toStdString());

        QVERIFY(QDir(folders[2]).removeRecursively());
        emit menu->aboutToShow();
        Child<QAction>(menu, "PMRecentFolder8")->trigger();
        QCOMPARE(messages.size(), 1);
        QVERIFY(messages.front().contains(folders[2]));
        QCOMPARE(Child<QLabel>(w, "LblPathName")->text(), folders[8] + "/");
        QCOMPARE(fx.SavedRecent().size(), size_t(7));
    }

    // F1 and the help button open the page shipped beside the program, as
    // plain rich text in a text browser; the About box names the version.
    void helpAndAbout() {
        QTemporaryDir dir;
        const QString page = dir.filePath("help.html");
        {
            QFile f(page);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("<h2>도움말</h2><p>끌어다 놓기</p><script>x()</script>");
        }
        HelpWindow help(nullptr, page);
        QVERIFY(help.Loaded());
        QVERIFY(Child<QTextBrowser>(help, "HelpText")->toPlainText().contains("끌어다 놓기"));
        QVERIFY(!Child<QTextBrowser>(help, "HelpText")->openLinks());
        HelpWindow missing(nullptr, dir.filePath("none.html"));
        QVERIFY(!missing.Loaded());
        QVERIFY(Child<QTextBrowser>(missing, "HelpText")->toPlainText().contains("none.html"));

        Child<QPushButton>(help, "BtnAbout")->click();
        QCOMPARE(messages.size(), 1);
        QVERIFY(messages.front().contains(QStringLiteral("Ondavia ") + ProgramVersion()));
        QVERIFY(!ProgramVersion().isEmpty() && ProgramVersion() != "0.0.0");

        // The page the build installs beside the program is there and Korean.
        QVERIFY2(QFile::exists(HelpFilePath()), qPrintable(HelpFilePath()));
        HelpWindow shipped(nullptr);
        QVERIFY(shipped.Loaded());
        QVERIFY(Child<QTextBrowser>(shipped, "HelpText")->toPlainText().contains("끌어다 놓기"));

        Fixture fx;
        TFrmOndavia& w = fx.Open();
        QTest::keyClick(&w, Qt::Key_F1);
        QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
        QWidget* shown = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == "FrmHelp" && top->isVisible()) shown = top;
        QVERIFY(shown);
        shown->close();
    }
};

QTEST_MAIN(PathOpenerTest)
#include "pathopener_test.moc"
