// Long exports: the progress dialog, its cancel button (no file written, an
// earlier file unchanged), the other commands disabled while the work runs,
// and closing the window asking whether to cancel it.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include "gui/app/application.hpp"
#include "gui/app/appstate.hpp"
#include "gui/app/longwork.hpp"
#include "gui/app/services.hpp"
#include "gui/output/exportcommands.hpp"
#include "gui/viewer/mainwindow.hpp"
#include "tests/support/builders.hpp"
#include "tests/support/findchild.hpp"

using namespace ondavia;
using namespace ondavia::gui;
using ondavia::test::Child;

namespace {

constexpr int kRecords = 5 * 4096;
const QString kName = QStringLiteral("20261210-12345678-02");

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList Entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

}  // namespace

class LongWorkTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QStringList messages;
    bool answer = true;
    std::unique_ptr<AppState> state;
    std::unique_ptr<TFrmOndavia> window;

    QString Data() const { return dir.filePath("data"); }

    void Trigger(const char* action) {
        Child<QTableView>(*window, "GridTextView");
        window->PMenuGridPopup();
        QAction* item = Child<QAction>(*window, action);
        QVERIFY(item->isEnabled());
        item->trigger();
    }

  private slots:
    void initTestCase() {
        InstallFontSubstitutes();
        QDir().mkpath(Data());
        std::string bytes = test::MakeHeader() + "\r\n";
        for (int i = 0; i < kRecords; ++i) {
            test::RecordFields f;
            f.time = test::ClockText(i % 86400);
            bytes += test::MakeRecord(f) + "\r\n";
        }
        QFile f(Data() + "/" + kName + ".TXT");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
        f.close();
        SetMessageHook([this](const QString& title, const QString& text) {
            messages << title + "|" + text;
            return answer;
        });
        state = std::make_unique<AppState>();
        LoadSettings(*state, dir.path(), dir.filePath("ONDAVIA.INI"));
        state->ViewerSettings.DataFilePath = (Data() + "/").toStdString();
        window = std::make_unique<TFrmOndavia>(*state);
        window->show();
        window->LayoutMainWindow(QRect(0, 0, 1366, 738));
        QCOMPARE(Child<QTableView>(*window, "GridTextView")->model()->rowCount(), kRecords);
    }
    void cleanupTestCase() {
        SetMessageHook({});
        LongWork::SetStepHook({});
        window.reset();
    }
    void init() {
        messages.clear();
        answer = true;
        LongWork::SetStepHook({});
    }

    // Cancelled half way, each export leaves the folder as it was: no new
    // file, no temporary file, the earlier file of the name unchanged. The
    // dialog shows a percentage and a Korean cancel button; the other
    // commands are disabled while it runs and enabled again after.
    void cancelLeavesNothingBehind_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("GPS log") << "PmGps"
                                 << ".LOG";
        QTest::newRow("GPX") << "PmGpx"
                             << ".gpx";
        QTest::newRow("workbook") << "PmExcel"
                                  << ".xlsx";
    }
    void cancelLeavesNothingBehind() {
        QFETCH(QString, action);
        QFETCH(QString, suffix);
        const QString target = Data() + "/" + kName + suffix;
        const QByteArray earlier = "an earlier file, not to be touched\n";
        {
            QFile f(target);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(earlier);
        }
        const QStringList before = Entries(Data());

        QList<int> percents;
        bool sawDisabled = false;
        QString cancelText;
        LongWork::SetStepHook([&](LongWork& work, int percent) {
            percents << percent;
            QVERIFY(LongWork::Running() == &work);
            sawDisabled = !Child<QToolButton>(*window, "SBtnExcel")->isEnabled() &&
                          !Child<QTableView>(*window, "GridTextView")->isEnabled() &&
                          !Child<QWidget>(*window, "GridFileListView")->isEnabled() &&
                          !Child<QAction>(*window, "PmGridWide")->isEnabled();
            cancelText = work.Dialog()->findChild<QPushButton*>()->text();
            if (percents.size() == 2) work.Dialog()->cancel();  // the person's click
        });
        Trigger(action.toLatin1().constData());
        QVERIFY(percents.size() >= 2);
        QCOMPARE(percents[0], 20);
        QCOMPARE(percents[1], 40);
        QVERIFY(sawDisabled);
        QCOMPARE(cancelText, QStringLiteral("취소"));
        QCOMPARE(Entries(Data()), before);
        QCOMPARE(ReadAll(target), earlier);
        QCOMPARE(messages.size(), 2);  // the question, then the note
        QVERIFY2(messages[1].contains(QStringLiteral("취소")), qPrintable(messages[1]));
        QVERIFY(!LongWork::Running());
        QVERIFY(Child<QToolButton>(*window, "SBtnExcel")->isEnabled());
        QVERIFY(Child<QTableView>(*window, "GridTextView")->isEnabled());
        QVERIFY(Child<QAction>(*window, "PmGridWide")->isEnabled());
        QVERIFY(!window->findChild<QProgressDialog*>());
        QFile::remove(target);
    }

    // A cancel asked for at the very last report still writes nothing.
    void cancelAtTheEnd() {
        const QString target = Data() + "/" + kName + ".LOG";
        QFile::remove(target);
        LongWork::SetStepHook([&](LongWork& work, int percent) {
            if (percent == 100) work.Cancel();
        });
        Trigger("PmGps");
        QVERIFY(!QFile::exists(target));
        QCOMPARE(Entries(Data()), QStringList{kName + ".TXT"});
    }

    // Not cancelled, the export completes and the steps reach 100 %.
    void uncancelledExportWrites() {
        const QString target = Data() + "/" + kName + ".gpx";
        QList<int> percents;
        LongWork::SetStepHook([&](LongWork&, int percent) { percents << percent; });
        Trigger("PmGpx");
        QCOMPARE(percents.back(), 100);
        QVERIFY(ReadAll(target).contains("<trkpt"));
        QVERIFY(messages.back().startsWith(QStringLiteral("확인!|작업을 완료 하였습니다!!!")));
        QFile::remove(target);
    }

    // Closing the window while an export runs asks first: No carries on
    // (the file is written, the window stays), Yes cancels the work and then
    // closes the window.
    void closeWhileRunningAsks() {
        const QString target = Data() + "/" + kName + ".LOG";
        QFile::remove(target);
        bool asked = false;
        LongWork::SetStepHook([&](LongWork&, int percent) {
            if (percent != 40) return;
            answer = false;
            window->close();
            asked = messages.back().contains(QStringLiteral("작업을 취소"));
            answer = true;
        });
        Trigger("PmGps");
        QVERIFY(asked);
        QVERIFY(window->isVisible());
        QVERIFY(QFile::exists(target));
        QFile::remove(target);

        LongWork::SetStepHook([&](LongWork&, int percent) {
            if (percent == 40) window->close();  // answered Yes
        });
        Trigger("PmGps");
        QVERIFY(!QFile::exists(target));
        QTRY_VERIFY(!window->isVisible());
    }
};

QTEST_MAIN(LongWorkTest)
#include "longwork_test.moc"
