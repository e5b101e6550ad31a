// Start-up services: Qt's own dialogs in Korean, one instance per user even
// when two starts race, and where the settings are read and written.
#include <QApplication>
#include <QCalendarWidget>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <cstdio>
#include <memory>

#include "core/common/settings.hpp"
#include "gui/app/application.hpp"
#include "gui/app/appstate.hpp"
#include "gui/app/services.hpp"
#include "gui/app/singleinstance.hpp"
#include "gui/output/chartreport.hpp"
#include "gui/viewer/mainwindow.hpp"
#include "gui/views/detailwindow.hpp"
#include "tests/support/synthetic.hpp"

using namespace ondavia;
using namespace ondavia::gui;

namespace {

constexpr const char* kChildVariable = "ONDAVIA_INSTANCE_CHILD";

// One start of the program, as far as the single-instance rule goes: prints
// "serving N" (N the starts that asked it to come forward) or "forwarded".
int InstanceChild(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    SingleInstance instance(qEnvironmentVariable(kChildVariable));
    if (instance.IsAlreadyRunning()) {
        std::printf("forwarded\n");
        return 0;
    }
    int activations = 0;
    QObject::connect(&instance, &SingleInstance::Activated, [&] { ++activations; });
    QTimer::singleShot(3000, &app, &QCoreApplication::quit);
    QCoreApplication::exec();
    std::printf("serving %d\n", activations);
    return 0;
}

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

class ApplicationTest : public QObject {
    Q_OBJECT

  private slots:
    void programLocale_data() {
        QTest::addColumn<QString>("system");
        QTest::addColumn<QString>("locale");
        QTest::newRow("unset") << ""
                               << "ko_KR";
        QTest::newRow("C") << "C"
                           << "ko_KR";
        QTest::newRow("C.UTF-8") << "C.UTF-8"
                                 << "ko_KR";
        QTest::newRow("POSIX") << "POSIX"
                               << "ko_KR";
        QTest::newRow("English, no country") << "en"
                                             << "ko_KR";
        QTest::newRow("Korean") << "ko_KR.UTF-8"
                                << "ko_KR";
        QTest::newRow("Korean, cp949") << "ko_KR.eucKR"
                                       << "ko_KR";
        QTest::newRow("American English") << "en_US.UTF-8"
                                          << "en_US";
        QTest::newRow("German") << "de_DE@euro"
                                << "de_DE";
    }
    void programLocale() {
        QFETCH(QString, system);
        QFETCH(QString, locale);
        QCOMPARE(ProgramLocale(system).name(), locale);
    }

    void standardButtonsReadKorean() {
        qputenv("LANG", "C");
        qunsetenv("LC_ALL");
        qunsetenv("LC_MESSAGES");
        SetUpApplication(*qApp);
        QMessageBox box(QMessageBox::Question, QStringLiteral("확인!"), QStringLiteral("?"),
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        const QString yes = box.button(QMessageBox::Yes)->text();
        QVERIFY2(yes.contains(QStringLiteral("예")), qPrintable(yes));
        QVERIFY(!box.button(QMessageBox::No)->text().contains(QStringLiteral("No")));
        QVERIFY(!box.button(QMessageBox::Cancel)->text().contains(QStringLiteral("Cancel")));
    }

    // The program's face draws Hangul, Latin letters and digits from one
    // Korean face: on a system without 굴림체 (Linux, Wine) the Nanum fonts
    // stand in, loaded from the program's fonts folder when the system has
    // none.
    void programFaceDrawsKoreanAndLatin() {
        InstallFontSubstitutes();
        const QFont font = QApplication::font();
        const QFontInfo info(font);
        const QFontMetrics metrics(font);
        for (const char32_t c : {U'가', U'한', U'A', U'0', U':'})
            QVERIFY2(metrics.inFontUcs4(c), qPrintable(info.family()));
        QVERIFY2(QStringList({QStringLiteral("굴림체"), QStringLiteral("NanumGothicCoding"),
                              QStringLiteral("NanumGothic")})
                     .contains(info.family()),
                 qPrintable(info.family()));
    }

    // The bundled fonts are loaded only when the faces are missing, and a
    // missing fonts folder is no fault.
    void bundledFontsOnlyWhenMissing() {
        QCOMPARE(LoadBundledFonts(QStringLiteral("/nonexistent-fonts-folder")), 0);
        const bool systemHasFaces =
            (QFontDatabase::hasFamily(QStringLiteral("굴림체")) &&
             QFontDatabase::hasFamily(QStringLiteral("돋움체"))) ||
            (QFontDatabase::hasFamily(QStringLiteral("NanumGothicCoding")) &&
             QFontDatabase::hasFamily(QStringLiteral("NanumGothic")));
        QVERIFY(systemHasFaces);  // installed, or loaded from the fonts folder
        QTemporaryDir dir;
        QFile junk(dir.filePath(QStringLiteral("not-a-font.ttf")));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("not a font");
        junk.close();
        QCOMPARE(LoadBundledFonts(dir.path()), 0);
    }

    // The calendar's month and day names come from the locale, not from the
    // translations: they read Korean too when the system names no language.
    void calendarReadsKorean_data() {
        QTest::addColumn<QByteArray>("lang");
        QTest::newRow("C") << QByteArray("C");
        QTest::newRow("C.UTF-8") << QByteArray("C.UTF-8");
        QTest::newRow("POSIX") << QByteArray("POSIX");
    }
    void calendarReadsKorean() {
        QFETCH(QByteArray, lang);
        qputenv("LANG", lang);
        qunsetenv("LC_ALL");
        qunsetenv("LC_MESSAGES");
        QLocale::setDefault(QLocale::c());
        SetUpApplication(*qApp);
        QCalendarWidget calendar;
        calendar.setSelectedDate(QDate(2026, 8, 1));
        QCOMPARE(calendar.locale().monthName(8), QStringLiteral("8월"));
        QCOMPARE(calendar.locale().dayName(1, QLocale::ShortFormat), QStringLiteral("월"));
        auto* view = calendar.findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
        QVERIFY(view);
        QStringList dayRow;  // the row of day names above the weeks
        for (int c = 0; c < view->model()->columnCount(); ++c)
            dayRow << view->model()->index(0, c).data().toString();
        QVERIFY2(dayRow.contains(QStringLiteral("월")), qPrintable(dayRow.join(',')));
        calendar.show();
        if (!qEnvironmentVariableIsEmpty("ONDAVIA_CALENDAR_PNG"))
            calendar.grab().save(qEnvironmentVariable("ONDAVIA_CALENDAR_PNG"));
    }

    void secondInstanceForwards() {
        const QString id =
            QStringLiteral("ONDAVIA_TEST_%1").arg(QCoreApplication::applicationPid());
        SingleInstance first(id);
        QVERIFY(!first.IsAlreadyRunning());
        QSignalSpy activated(&first, &SingleInstance::Activated);
        {
            SingleInstance second(id);
            QVERIFY(second.IsAlreadyRunning());
        }
        QTRY_COMPARE(activated.count(), 1);
    }

    // Six starts at the same moment: exactly one serves and the other five
    // reach it.
    void simultaneousStartsLeaveOneInstance() {
        const QString id =
            QStringLiteral("ONDAVIA_RACE_%1").arg(QCoreApplication::applicationPid());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kChildVariable), id);
        std::vector<std::unique_ptr<QProcess>> starts;
        for (int i = 0; i < 6; ++i) {
            auto p = std::make_unique<QProcess>();
            p->setProcessEnvironment(env);
            p->setProgram(QCoreApplication::applicationFilePath());
            starts.push_back(std::move(p));
        }
        for (auto& p : starts)
            p->start();
        QStringList results;
        for (auto& p : starts) {
            QVERIFY(p->waitForFinished(20000));
            results << QString::fromLatin1(p->readAllStandardOutput()).trimmed();
        }
        QCOMPARE(results.filter(QStringLiteral("serving")).size(), 1);
        QCOMPARE(results.filter(QStringLiteral("forwarded")).size(), 5);
        QCOMPARE(results.filter(QStringLiteral("serving")).first(), QStringLiteral("serving 5"));
    }

    void settingsFollowTheWritableFile() {
        QTemporaryDir dir;
        const QString app = dir.filePath("app");
        const QString user = dir.filePath("config/Ondavia");
        QDir().mkpath(app);
        // A writable program folder keeps the file beside the program.
        SettingsLocation where = ResolveSettingsFile(app, user);
        QCOMPARE(where.file, app + "/ONDAVIA.INI");
        QCOMPARE(where.userCopy, user + "/ONDAVIA.INI");
        // A program folder that is not there: the per-user file.
        QCOMPARE(ResolveSettingsFile(dir.filePath("gone"), user).file, user + "/ONDAVIA.INI");
    }

    // A file that cannot be written moves to the per-user copy whole; one
    // that cannot be read is left alone and the user hears which file.
    void settingsWritesFallBackOrTell() {
        QTemporaryDir dir;
        QStringList messages;
        SetMessageHook([&](const QString& title, const QString& text) {
            messages << title + "|" + text;
            return false;
        });
        // A 250-byte name leaves no room for the temporary beside it.
        const QString beside = dir.filePath(QString(250, QLatin1Char('I')));
        {
            QFile f(beside);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("[COMPANY]\r\nCompanyName=Kept\r\n");
        }
        AppState state;
        LoadSettings(state, dir.path(), beside, dir.filePath("user/ONDAVIA.INI"));
        QCOMPARE(state.ViewerSettings.CompanyName, std::string("Kept"));
        QVERIFY(state.WriteBool(kSectionGeneral, kKeyRPMVisible, false));
        QCOMPARE(state.SettingsFilePath, dir.filePath("user/ONDAVIA.INI"));
        QCOMPARE(ReadAll(state.SettingsFilePath),
                 QByteArray("[COMPANY]\r\nCompanyName=Kept\r\n[GENERAL]\r\nRPMVisible=0\r\n"));
        QVERIFY(messages.isEmpty());

        const QString folder = dir.filePath("ONDAVIA.INI");
        QVERIFY(QDir().mkpath(folder));
        AppState broken;
        LoadSettings(broken, dir.path(), folder, dir.filePath("user2/ONDAVIA.INI"));
        QVERIFY(!broken.WriteInteger(kSectionGeneral, kKeySelectMap, 1));
        QCOMPARE(broken.SettingsFilePath, folder);
        QVERIFY(!QFileInfo::exists(dir.filePath("user2")));
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages[0].startsWith(QStringLiteral("오류!|")), qPrintable(messages[0]));
        QVERIFY2(messages[0].contains(folder), qPrintable(messages[0]));
        SetMessageHook({});
    }

    // Opening another file lets the last one's chart values go, though the
    // detailed graph and the chart report drew from them: a large recording
    // is never held twice.
    void openingAnotherFileLetsTheLastChartValuesGo() {
        QTemporaryDir dir;
        const QString data = dir.filePath("data/");
        QVERIFY(QDir().mkpath(data));
        const std::string bytes = ondavia::test::SyntheticDayFile(900, false);
        for (const char* name :
             {"20261210-BENCH001-S-01-AAAAAAA.TXT", "20261210-BENCH001-S-02-AAAAAAA.TXT"}) {
            QFile f(data + QLatin1String(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes.data(), static_cast<qint64>(bytes.size()));
        }
        const QString ini = dir.filePath("ONDAVIA.INI");
        QVERIFY(WriteSettingString(ini.toStdString(), kSectionPathname, kKeyDataFilePath,
                                   data.toStdString()));
        Application app(dir.path(), ini);
        TFrmOndavia* w = app.FrmOndavia();
        app.Show();
        auto* list = w->findChild<QTableWidget*>(QStringLiteral("GridFileListView"));
        QVERIFY(list && list->rowCount() == 2);
        list->setCurrentCell(0, 0);
        w->GridFileListViewDblClick();
        const std::weak_ptr<const ChartSeries> first = w->Shown().Series();
        QCOMPARE(first.lock()->Size(), 900u);

        const ondavia::gui::ChartSpan span = w->Shown().Span();
        QTimer::singleShot(0, app.DetailGraph(), [&] { app.DetailGraph()->close(); });
        app.DetailGraph()->ShowFor(span.start, span.end, span.start);
        QTimer::singleShot(0, app.ChartReport(), [&] { app.ChartReport()->close(); });
        app.ChartReport()->ShowChartReport(span.start, span.end);
        QVERIFY(first.use_count() > 1);  // the detailed graph keeps a share

        list->setCurrentCell(1, 0);
        w->GridFileListViewDblClick();
        QVERIFY(first.expired());
        QCOMPARE(w->chartSeries().Size(), 900u);
    }
};

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsSet(kChildVariable)) return InstanceChild(argc, argv);
    QApplication app(argc, argv);
    ApplicationTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "application_test.moc"
