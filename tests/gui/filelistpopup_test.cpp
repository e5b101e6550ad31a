// The file list's popup in the main window, driven with the mouse and the
// keys as a person would: a popup with nothing to offer never opens, and
// leaves nothing behind that could run a command.
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "tests/support/findchild.hpp"

#include "gui/app/appstate.hpp"
#include "gui/app/services.hpp"
#include "gui/viewer/mainwindow.hpp"
#include "tests/support/builders.hpp"

using namespace ondavia;
using namespace ondavia::gui;
using ondavia::test::Child;

namespace {

constexpr const char* kFirst = "20261210-12345678-S-01-ABCDEFG";
constexpr const char* kSecond = "20261210-12345678-S-02-ABCDEFG";

struct Fixture {
    QTemporaryDir dir;
    AppState state;
    std::unique_ptr<TFrmOndavia> window;

    Fixture() {
        LoadSettings(state, dir.path(), dir.filePath("ONDAVIA.INI"));
        state.ViewerSettings.DataFilePath = (dir.path() + "/data/").toStdString();
        QDir(dir.path()).mkpath("data");
        const std::string file =
            test::PackedFile(test::MakeHeader(), {test::MakeRecord(), test::MakeRecord()});
        for (const char* name : {kFirst, kSecond}) {
            QFile f(dir.filePath(QStringLiteral("data/%1.TXT").arg(name)));
            if (!f.open(QIODevice::WriteOnly)) qFatal("cannot write the fixture");
            f.write(file.data(), static_cast<qint64>(file.size()));
        }
        window = std::make_unique<TFrmOndavia>(state);
        window->show();
        window->LayoutMainWindow(QRect(0, 0, 1366, 738));
    }
    QTableWidget* Grid() const { return Child<QTableWidget>(*window, "GridFileListView"); }
    QMenu* Menu() const { return Child<QMenu>(*window, "PMenuFilelist"); }
    bool LockedCopyExists() const {
        return QFileInfo::exists(dir.filePath("data/20261210-12345678-X-01-ABCDEFG.TXT"));
    }
    // A right click on a row: the row gets the focus, then the popup is asked for.
    void RightClick(int row) {
        Grid()->setCurrentCell(row, 0);
        const QRect cell = Grid()->visualRect(Grid()->model()->index(row, 0));
        QTest::mouseClick(Grid()->viewport(), Qt::RightButton, {}, cell.center());
        QContextMenuEvent event(QContextMenuEvent::Mouse, cell.center(),
                                Grid()->viewport()->mapToGlobal(cell.center()));
        QApplication::sendEvent(Grid()->viewport(), &event);
        QCoreApplication::processEvents();
    }
};

}  // namespace

class FileListPopupTest : public QObject {
    Q_OBJECT

    QStringList messages;
    QList<bool> answers;  // scripted answers to questions; No once they run out

  private slots:
    void initTestCase() {
        SetMessageHook([this](const QString& title, const QString& text) {
            messages << title + "|" + text;
            return !answers.isEmpty() && answers.takeFirst();
        });
    }
    void init() {
        messages.clear();
        answers.clear();
    }
    void cleanup() {
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    }

    // The first file is opened at listing; the second row offers nothing.
    void emptyPopupTakesNoInput_data() {
        QTest::addColumn<bool>("emptyFirst");
        QTest::addColumn<bool>("withKeys");
        QTest::newRow("empty first, mouse") << true << false;
        QTest::newRow("empty first, keys") << true << true;
        QTest::newRow("offered first, mouse") << false << false;
        QTest::newRow("offered first, keys") << false << true;
    }
    void emptyPopupTakesNoInput() {
        QFETCH(bool, emptyFirst);
        QFETCH(bool, withKeys);
        Fixture fx;
        QVERIFY(fx.state.CurrentFilePath.endsWith(QStringLiteral("%1.TXT").arg(kFirst)));
        QMenu* menu = fx.Menu();
        auto* lock = menu->findChild<QAction*>(QStringLiteral("PMLock"));
        QVERIFY(lock);
        const QRect lockPlace = menu->actionGeometry(lock);

        auto offered = [&] {
            fx.RightClick(0);
            QVERIFY(menu->isVisible());
            QCOMPARE(QApplication::activePopupWidget(), menu);
            QVERIFY(lock->isVisible());
            QVERIFY(!menu->actionGeometry(lock).isEmpty());
            QTest::keyClick(menu, Qt::Key_Escape);
            QVERIFY(!menu->isVisible());
        };
        auto empty = [&] {
            fx.RightClick(1);
            // Nothing shown, nothing grabbing the input, nothing chosen.
            QVERIFY(!menu->isVisible());
            QVERIFY(!QApplication::activePopupWidget());
            QVERIFY(!menu->activeAction());
            // Whatever goes where the lock item would be runs nothing.
            fx.Grid()->setCurrentCell(0, 0);
            if (withKeys) {
                QTest::keyClick(menu, Qt::Key_Down);
                QTest::keyClick(menu, Qt::Key_Return);
                QTest::keyClick(menu, Qt::Key_L);
            } else {
                QTest::mouseClick(menu, Qt::LeftButton, {}, lockPlace.center());
            }
            QCoreApplication::processEvents();
            QVERIFY(messages.isEmpty());
            QVERIFY(!fx.LockedCopyExists());
        };
        if (emptyFirst) {
            empty();
            offered();
            empty();
        } else {
            offered();
            empty();
            offered();
        }
        // A popup that was drawn runs its command: the question is asked.
        fx.RightClick(0);
        QVERIFY(menu->isVisible());
        if (withKeys) {
            QTest::keyClick(menu, Qt::Key_Down);
            QTest::keyClick(menu, Qt::Key_Return);
        } else {
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(lock).center());
        }
        QTRY_COMPARE(messages.size(), 1);
        QVERIFY(messages[0].contains(QStringLiteral("파일의 암호화를 진행 하겠습니까?")));
        QVERIFY(!fx.LockedCopyExists());
    }

    // The second file was listed sound and damaged afterwards: opening it
    // fails, and the popup still offers to lock it, but nothing is written.
    void lockAfterAFailedLoadWritesNothing() {
        Fixture fx;
        {
            QFile f(fx.dir.filePath(QStringLiteral("data/%1.TXT").arg(kSecond)));
            QVERIFY(f.open(QIODevice::WriteOnly));
            const std::string header = test::MakeHeader();  // its records lost
            f.write(header.data(), static_cast<qint64>(header.size()));
        }
        fx.Grid()->setCurrentCell(1, 0);
        fx.window->GridFileListViewDblClick();
        QCOMPARE(messages.size(), 1);
        QVERIFY(messages[0].startsWith(QStringLiteral("오류!|")));
        QVERIFY(fx.state.CurrentFilePath.endsWith(QStringLiteral("%1.TXT").arg(kSecond)));

        messages.clear();
        answers = {true};
        fx.RightClick(1);
        QMenu* menu = fx.Menu();
        QVERIFY(menu->isVisible());
        auto* lock = menu->findChild<QAction*>(QStringLiteral("PMLock"));
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(lock).center());
        QTRY_COMPARE(messages.size(), 2);
        QCOMPARE(messages[1], QStringLiteral("오류!|암호화 진행중 오류가 발생 하였습니다.   "
                                             "\n\n확인후 다시 진행 하십시요."));
        QCOMPARE(QDir(fx.dir.filePath("data")).entryList(QDir::Files).size(), 2);
        QCOMPARE(fx.Grid()->rowCount(), 2);
    }
};

QTEST_MAIN(FileListPopupTest)
#include "filelistpopup_test.moc"
