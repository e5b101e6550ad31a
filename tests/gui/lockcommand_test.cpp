// The file list's lock and unlock commands, over a stand-in file list of the
// same shape as the main window's: a name and a form column, sorted by name.
#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>
#include <algorithm>

#include "core/common/cp949.hpp"
#include "core/common/datetime.hpp"
#include "core/common/fileio.hpp"
#include "core/data/filename.hpp"
#include "gui/app/services.hpp"
#include "gui/search/lockcommand.hpp"
#include "tests/support/builders.hpp"

using namespace ondavia;
using namespace ondavia::gui;
using test::MakeHeader;
using test::MakeRecord;

namespace {

// Tests the file list's lock and unlock commands through PMenuFilelistPopup and
// PMLock_UnlockClick, using a FileList fixture in place of the main window's list. The fixture
// keeps a vector of ListedFile rows and a two-column grid in step and hands the command
// FileListAccess callbacks that read and change both. Before each test, init creates a fresh
// temporary folder and list, and installs a message hook that logs every box as "title|text" and
// answers from a scripted queue. The tests then check the command's return value, the boxes shown,
// the bytes written (the source XORed with the LockKey of the target's file name) and the list's
// rows, form column, file count and repaint state.
constexpr const char* kPlain = "20261210-12345678-S-01-ABCDEFG";
constexpr const char* kLocked = "20261210-12345678-X-01-ABCDEFG";

// The rows vector is what the command reads and changes, and Show rebuilds the grid from it after
// each change. A test can therefore check either the rows or the grid and see the same state.
struct FileList {
    std::vector<ListedFile> rows;
    QTableWidget grid{0, 2};
    // Only the calls that turn updates off are counted, so 0 means the command never suspended
    // repainting, and 1 means one suspended batch.
    int repaintsSuspended = 0;
    // Receives whatever SetFileCountText writes. It stays empty when the command does not report a
    // count, as on a replace, a decline or an error.
    QString status5;

    // Lists the folder with std::nullopt as the second argument and the current year, then redraws
    // the grid from the result.
    void Fill(const std::filesystem::path& folder) {
        rows = ListDataFiles(folder, std::nullopt, CurrentYear());
        Show();
    }
    void Show() {
        // Every row gets new items, so any earlier text is dropped. Column 1 holds ModeNumber of
        // the row's form; the tests expect 0 for a packed file and 2 for one in line form.
        grid.setRowCount(static_cast<int>(rows.size()));
        for (int i = 0; i < grid.rowCount(); ++i) {
            grid.setItem(i, 0, new QTableWidgetItem(QString::fromStdString(rows[i].displayName)));
            grid.setItem(i, 1, new QTableWidgetItem(QString::number(ModeNumber(rows[i].fileMode))));
        }
    }
    // Gives "name:mode" for each grid row in grid order. One QCOMPARE can then check order, names
    // and forms together, e.g. "…-S-01-ABCDEFG:0".
    QStringList Names() const {
        QStringList out;
        for (int i = 0; i < grid.rowCount(); ++i)
            out << grid.item(i, 0)->text() + ":" + grid.item(i, 1)->text();
        return out;
    }
    // The lambdas capture this, so the FileList must outlive the returned FileListAccess. Each
    // test builds it inside the call, so it lasts only that call.
    FileListAccess Access() {
        FileListAccess a;
        a.FindFileRow = [this](const std::string& name) { return FindFileRow(rows, name); };
        // The new row is appended and the rows are stable-sorted by name, not by displayName, then
        // redrawn. For example, "…12345678-X-01…" sorts after "…12345678-S-01…" ('S' < 'X') and
        // before "…-99999999-…" ('1' < '9' at the tenth character).
        a.AddFileRow = [this](const ListedFile& f) {
            rows.push_back(f);
            std::stable_sort(
                rows.begin(), rows.end(),
                [](const ListedFile& x, const ListedFile& y) { return x.name < y.name; });
            Show();
        };
        // The row index is used without a bounds check. Only column 1 changes, and the rows are
        // not re-sorted.
        a.SetFileMode = [this](int row, int mode) {
            rows[static_cast<size_t>(row)].fileMode = LayoutFromMode(mode);
            grid.item(row, 1)->setText(QString::number(mode));
        };
        a.RowCount = [this] { return grid.rowCount(); };
        a.SetFileCountText = [this](const QString& t) { status5 = t; };
        // The grid's own updatesEnabled flag is set as well, so a test can check that repainting
        // was turned back on.
        a.SetUpdatesEnabled = [this](bool on) {
            if (!on) ++repaintsSuspended;
            grid.setUpdatesEnabled(on);
        };
        return a;
    }
    // qFatal ends the whole test run, not just one check, when the fixture lacks the row.
    const ListedFile& Row(const char* name) const {
        int row = FindFileRow(rows, name);
        if (row < 0) qFatal("no row %s", name);
        return rows[static_cast<size_t>(row)];
    }
};

}  // namespace

class LockCommandTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempDir> dir;
    std::unique_ptr<FileList> list;
    QStringList messages;  // "title|text" of every box shown
    QList<bool> answers;   // scripted answers to questions; No once they run out

    // The reference packed source: a header and two records. Expected copies are computed from
    // these same bytes.
    std::string Plain() const {
        return test::PackedFile(MakeHeader(), {MakeRecord(), MakeRecord()});
    }
    std::filesystem::path PathOf(const char* stem) const {
        return dir->path() / (std::string(stem) + ".TXT");
    }

  private slots:
    // A fresh folder and list for each test keep files and rows from earlier tests out of listings
    // and directory counts. The hook is removed again in cleanup.
    void init() {
        dir = std::make_unique<test::TempDir>();
        list = std::make_unique<FileList>();
        messages.clear();
        answers.clear();
        SetMessageHook([this](const QString& title, const QString& text) {
            messages << title + "|" + text;
            return !answers.isEmpty() && answers.takeFirst();
        });
    }
    void cleanup() { SetMessageHook({}); }

    // The lock item should show only when the focused row is the opened file with S in its name;
    // the unlock item only for X. Another row, no opened file, 24- or 28-character names, and M or
    // N letters offer neither.
    void popupOffersOnlyTheOpenedFile_data() {
        QTest::addColumn<QString>("focused");
        QTest::addColumn<QString>("opened");
        QTest::addColumn<bool>("lock");
        QTest::addColumn<bool>("unlock");
        const QString folder = "/HOME/DTG/DATA/";
        QTest::newRow("plain, opened") << kPlain << folder + kPlain + ".TXT" << true << false;
        QTest::newRow("locked, opened") << kLocked << folder + kLocked + ".TXT" << false << true;
        QTest::newRow("another row") << kPlain << folder + kLocked + ".TXT" << false << false;
        QTest::newRow("nothing opened yet") << kPlain << QString() << false << false;
        QTest::newRow("24 characters")
            << "20261210-12345678-01" << folder + "20261210-12345678-01.TXT" << false << false;
        QTest::newRow("28 characters") << "20261210-123456789012-01"
                                       << folder + "20261210-123456789012-01.TXT" << false << false;
        QTest::newRow("M letter") << "20261210-12345678-M-01-ABCDEFG"
                                  << folder + "20261210-12345678-M-01-ABCDEFG.TXT" << false
                                  << false;
        QTest::newRow("N letter") << "20261210-12345678-N-01-ABCDEFG"
                                  << folder + "20261210-12345678-N-01-ABCDEFG.TXT" << false
                                  << false;
    }
    void popupOffersOnlyTheOpenedFile() {
        QFETCH(QString, focused);
        QFETCH(QString, opened);
        QFETCH(bool, lock);
        QFETCH(bool, unlock);
        QMenu menu;
        QAction* PMLock = menu.addAction(QStringLiteral("암호화 진행(&L)"));
        QAction* PMUnlock = menu.addAction(QStringLiteral("암호화 해제(&U)"));
        // Whatever an earlier opening showed is recomputed.
        PMLock->setVisible(!lock);
        PMUnlock->setVisible(!unlock);
        PMenuFilelistPopup(PMLock, PMUnlock, focused, opened);
        QCOMPARE(PMLock->isVisible(), lock);
        QCOMPARE(PMUnlock->isVisible(), unlock);
    }

    // The return values checked here are -1 when the question is declined, 0 when a new copy is
    // added, and 1 when an existing copy is replaced.
    void lockAddsTheNewFileToTheList() {
        dir->Write(std::string(kPlain) + ".TXT", Plain());
        dir->Write("20261210-99999999-S-01-ABCDEFG.TXT", Plain());
        list->Fill(dir->path());
        list->grid.setCurrentCell(0, 0);

        // No: nothing happens.
        QCOMPARE(PMLock_UnlockClick(nullptr, TransformDirection::Lock, list->Row(kPlain),
                                    list->Access()),
                 -1);
        QCOMPARE(messages, QStringList{QStringLiteral(
                               "확인!|[ 20261210-12345678-S-01-ABCDEFG.TXT ] 파일의 암호화를 "
                               "진행 하겠습니까?   ")});
        QVERIFY(!std::filesystem::exists(PathOf(kLocked)));
        QCOMPARE(list->repaintsSuspended, 0);

        messages.clear();
        answers = {true};
        QCOMPARE(PMLock_UnlockClick(nullptr, TransformDirection::Lock, list->Row(kPlain),
                                    list->Access()),
                 0);
        QCOMPARE(messages.size(), 2);
        QCOMPARE(messages[1], QStringLiteral("확인!|암호화 진행을 완료 하였습니다.   "));
        // The lock key comes from the target's full file name, including ".TXT", not from the
        // source's name.
        QCOMPARE(ReadWholeFile(PathOf(kLocked)),
                 test::Xor(Plain(), LockKey(std::string(kLocked) + ".TXT")));
        // Sorted in among the others, packed, and counted.
        QCOMPARE(list->Names(), (QStringList{QString(kPlain) + ":0", QString(kLocked) + ":0",
                                             "20261210-99999999-S-01-ABCDEFG:0"}));
        QCOMPARE(list->status5, QStringLiteral("파일 갯수 :  3"));
        QCOMPARE(list->Row(kLocked).path, PathOf(kLocked));
        // Exactly one suspended batch, and updates are on again afterwards.
        QCOMPARE(list->repaintsSuspended, 1);
        QVERIFY(list->grid.updatesEnabled());
        QCOMPARE(list->grid.currentRow(), 0);

        // Again: the copy is replaced; the list keeps one row of it.
        messages.clear();
        list->status5.clear();
        answers = {true};
        QCOMPARE(PMLock_UnlockClick(nullptr, TransformDirection::Lock, list->Row(kPlain),
                                    list->Access()),
                 1);
        QCOMPARE(list->grid.rowCount(), 3);
        QVERIFY(list->status5.isEmpty());
        QCOMPARE(messages[1], QStringLiteral("확인!|암호화 진행을 완료 하였습니다.   "));
    }

    void unlockSetsTheFormOfAListedPlainFile() {
        // The plain file is listed in line form; its packed replacement
        // takes its row, and the result says a complete file was replaced.
        std::string lines =
            test::TextFile(MakeHeader(), {MakeRecord(), MakeRecord(), MakeRecord()});
        dir->Write(std::string(kPlain) + ".TXT", lines);
        dir->Write(std::string(kLocked) + ".TXT",
                   test::Xor(Plain(), LockKey(std::string(kLocked) + ".TXT")));
        list->Fill(dir->path());
        QCOMPARE(list->Names(), (QStringList{QString(kPlain) + ":2", QString(kLocked) + ":0"}));

        // The first answer accepts the unlock question and the second accepts replacing the
        // existing plain file.
        answers = {true, true};  // unlock, and replace the plain file
        QCOMPARE(PMLock_UnlockClick(nullptr, TransformDirection::Unlock, list->Row(kLocked),
                                    list->Access()),
                 1);
        // Three boxes: the unlock question, the replace question and the completion message.
        QCOMPARE(messages.size(), 3);
        QCOMPARE(messages[0], QStringLiteral("확인!|[ 20261210-12345678-X-01-ABCDEFG.TXT ] 파일의 "
                                             "암호화 해제를 진행 하겠습니까?   "));
        QCOMPARE(messages[2], QStringLiteral("확인!|암호화 해제를 완료 하였습니다.   "));
        // The plain row changes from form 2 to form 0 in place, without a new row, because the
        // file already had a row.
        QCOMPARE(list->Names(), (QStringList{QString(kPlain) + ":0", QString(kLocked) + ":0"}));
        QCOMPARE(ReadWholeFile(PathOf(kPlain)), Plain());
        QVERIFY(list->status5.isEmpty());
    }

    void failuresLeaveTheListAlone_data() {
        QTest::addColumn<int>("direction");
        QTest::addColumn<QString>("error");
        QTest::newRow("lock") << int(TransformDirection::Lock)
                              << QStringLiteral(
                                     "오류!|암호화 진행중 오류가 발생 하였습니다.   "
                                     "\n\n확인후 다시 진행 하십시요.");
        QTest::newRow("unlock") << int(TransformDirection::Unlock)
                                << QStringLiteral(
                                       "오류!|암호화 해제중 오류가 발생 하였습니다.   "
                                       "\n\n확인후 다시 진행 하십시요.");
    }
    void failuresLeaveTheListAlone() {
        QFETCH(int, direction);
        QFETCH(QString, error);
        const auto d = static_cast<TransformDirection>(direction);
        const char* source = d == TransformDirection::Lock ? kPlain : kLocked;
        const char* target = d == TransformDirection::Lock ? kLocked : kPlain;
        dir->Write(std::string(source) + ".TXT", Plain());
        // A folder in the copy's place: it cannot be put there.
        std::filesystem::create_directory(PathOf(target));
        list->Fill(dir->path());
        const QStringList before = list->Names();
        answers = {true};
        QCOMPARE(PMLock_UnlockClick(nullptr, d, list->Row(source), list->Access()), 99);
        QCOMPARE(messages.size(), 2);
        QCOMPARE(messages[1], error);
        QCOMPARE(list->Names(), before);
        QVERIFY(list->status5.isEmpty());
        QVERIFY(list->grid.updatesEnabled());
        QVERIFY(std::filesystem::is_directory(PathOf(target)));
    }

    // The list was filled while the file was sound; it has changed since
    // (the viewer then failed to load it). Its copy is not written.
    void refusesASourceThatNoLongerPasses_data() {
        QTest::addColumn<int>("direction");
        QTest::addColumn<QByteArray>("listed");
        QTest::addColumn<QByteArray>("now");
        QTest::addColumn<QString>("error");
        const QString lockError = QStringLiteral(
            "오류!|암호화 진행중 오류가 발생 하였습니다.   \n\n확인후 다시 진행 하십시요.");
        test::RecordFields extended;
        extended.extended = true;
        const std::string lines87 = test::TextFile(MakeHeader(), {MakeRecord(extended)});
        // The size of a header and two 87-character lines, without the lines.
        const std::string blob(81 + 89 * 2, 'A');
        QTest::newRow("lines, now no layout")
            << int(TransformDirection::Lock) << QByteArray::fromStdString(lines87)
            << QByteArray::fromStdString(blob) << lockError;
        QTest::newRow("packed, cut to its header")
            << int(TransformDirection::Lock) << QByteArray::fromStdString(Plain())
            << QByteArray::fromStdString(MakeHeader()) << lockError;
        QTest::newRow("removed") << int(TransformDirection::Lock)
                                 << QByteArray::fromStdString(Plain()) << QByteArray() << lockError;
        QTest::newRow("locked, cut to its header")
            << int(TransformDirection::Unlock)
            << QByteArray::fromStdString(test::Xor(Plain(), LockKey(std::string(kLocked) + ".TXT")))
            << QByteArray::fromStdString(MakeHeader())
            << QStringLiteral(
                   "오류!|암호화 해제중 오류가 발생 하였습니다.   \n\n확인후 다시 진행 하십시요.");
    }
    void refusesASourceThatNoLongerPasses() {
        QFETCH(int, direction);
        QFETCH(QByteArray, listed);
        QFETCH(QByteArray, now);
        QFETCH(QString, error);
        const auto d = static_cast<TransformDirection>(direction);
        const char* source = d == TransformDirection::Lock ? kPlain : kLocked;
        const char* target = d == TransformDirection::Lock ? kLocked : kPlain;
        dir->Write(std::string(source) + ".TXT", listed.toStdString());
        list->Fill(dir->path());
        // The row is copied before the file is changed, so the command gets a listing that no
        // longer matches the disk.
        const ListedFile row = list->Row(source);
        if (now.isEmpty())
            std::filesystem::remove(PathOf(source));
        else
            dir->Write(std::string(source) + ".TXT", now.toStdString());
        const QStringList before = list->Names();

        answers = {true, true};
        QCOMPARE(PMLock_UnlockClick(nullptr, d, row, list->Access()), kLockSourceRefused);
        QCOMPARE(messages.size(), 2);
        QCOMPARE(messages[1], error);
        QVERIFY(!std::filesystem::exists(PathOf(target)));
        // After a refusal the folder holds only the source: 1 entry if it was rewritten, 0 if it
        // was removed.
        QCOMPARE(std::distance(std::filesystem::directory_iterator(dir->path()),
                               std::filesystem::directory_iterator()),
                 now.isEmpty() ? 0 : 1);
        QCOMPARE(list->Names(), before);
        QVERIFY(list->status5.isEmpty());
    }

    // Still a data file, in another layout than listed: read as it is now.
    void readsTheSourceInItsLayoutNow() {
        dir->Write(std::string(kPlain) + ".TXT",
                   test::TextFile(MakeHeader(), {MakeRecord(), MakeRecord()}));
        list->Fill(dir->path());
        const ListedFile row = list->Row(kPlain);
        // Listed in line form (2); the file is then rewritten packed. The copy must equal the XOR
        // of the packed bytes, which shows the source is parsed as it is now.
        QCOMPARE(ModeNumber(row.fileMode), 2);
        dir->Write(std::string(kPlain) + ".TXT", Plain());
        answers = {true};
        QCOMPARE(PMLock_UnlockClick(nullptr, TransformDirection::Lock, row, list->Access()),
                 kTransformDone);
        QCOMPARE(ReadWholeFile(PathOf(kLocked)),
                 test::Xor(Plain(), LockKey(std::string(kLocked) + ".TXT")));
    }

    // Unlocking over a plain file that exists asks first, naming it, and
    // says what a file in line form loses.
    void unlockAsksBeforeReplacing_data() {
        QTest::addColumn<QByteArray>("existing");
        QTest::addColumn<QString>("lost");
        test::RecordFields extended;
        extended.extended = true;
        QTest::newRow("packed") << QByteArray::fromStdString(test::PackedFile(
                                       MakeHeader(), {MakeRecord(), MakeRecord(), MakeRecord()}))
                                << QString();
        QTest::newRow("lines of 68")
            << QByteArray::fromStdString(test::TextFile(MakeHeader(), {MakeRecord()}))
            << QStringLiteral("줄 단위 파일이므로 바꾸어 쓰면 줄바꿈이 없어집니다.   \n");
        QTest::newRow("lines of 87")
            << QByteArray::fromStdString(test::TextFile(MakeHeader(), {MakeRecord(extended)}))
            << QStringLiteral(
                   "줄 단위 파일이므로 바꾸어 쓰면 줄바꿈과 확장 항목(GEAR, 연료소모, 자율, "
                   "가속, 조향)이 없어집니다.   \n");
    }
    void unlockAsksBeforeReplacing() {
        QFETCH(QByteArray, existing);
        QFETCH(QString, lost);
        dir->Write(std::string(kPlain) + ".TXT", existing.toStdString());
        dir->Write(std::string(kLocked) + ".TXT",
                   test::Xor(Plain(), LockKey(std::string(kLocked) + ".TXT")));
        list->Fill(dir->path());
        const QString question =
            QStringLiteral(
                "확인!|[ 20261210-12345678-S-01-ABCDEFG.TXT ] 파일이 이미 있습니다.   \n") +
            lost + QStringLiteral("\n바꾸어 쓰겠습니까?   ");

        // No (the default button): nothing is written.
        QList<bool> defaultIsNo;
        // While this hook is set, the boxes come through it with the QMessageBox itself. The first
        // box (the unlock question) gets Yes and the second (the replace question) gets No.
        SetMessageBoxHook([&](QMessageBox& box) {
            messages << box.windowTitle() + "|" + box.text();
            defaultIsNo << (static_cast<QAbstractButton*>(box.defaultButton()) ==
                            box.button(QMessageBox::No));
            return messages.size() == 1 ? QMessageBox::Yes : QMessageBox::No;
        });
        QCOMPARE(PMLock_UnlockClick(nullptr, TransformDirection::Unlock, list->Row(kLocked),
                                    list->Access()),
                 kLockDeclined);
        SetMessageBoxHook({});
        QCOMPARE(messages.size(), 2);
        QCOMPARE(messages[1], question);
        // Both boxes must have No as their default button, not just the replace question.
        QCOMPARE(defaultIsNo, (QList<bool>{true, true}));
        QCOMPARE(ReadWholeFile(PathOf(kPlain)), existing.toStdString());
        // Declining at the replace question must happen before any repaint suspension.
        QCOMPARE(list->repaintsSuspended, 0);

        // Yes: replaced by the packed copy, whose form the list now shows.
        messages.clear();
        // The box hook is cleared, so answers come from the scripted queue again: Yes to both
        // questions.
        answers = {true, true};
        // Any result that TransformSucceeded accepts passes this check; the exact code is not
        // compared.
        QVERIFY(TransformSucceeded(PMLock_UnlockClick(nullptr, TransformDirection::Unlock,
                                                      list->Row(kLocked), list->Access())));
        QCOMPARE(messages.size(), 3);
        QCOMPARE(messages[1], question);
        QCOMPARE(messages[2], QStringLiteral("확인!|암호화 해제를 완료 하였습니다.   "));
        QCOMPARE(ReadWholeFile(PathOf(kPlain)), Plain());
        QCOMPARE(list->Names(), (QStringList{QString(kPlain) + ":0", QString(kLocked) + ":0"}));
    }
};

QTEST_MAIN(LockCommandTest)
#include "lockcommand_test.moc"
