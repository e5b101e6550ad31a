/*
 * Sets up the Qt process, then builds and wires the program's windows. SetUpApplication picks a
 * locale from the environment and installs Qt's translations for it, along with the Korean font
 * substitutes. Application creates the print object, loads the settings, and builds the main
 * window and the detail, search and report windows, passing the main window to each as its parent.
 * The main window's ShownFile and DrivingDay objects drive the other windows through their Opened,
 * Released and Changed signals, while the main window's request signals open them. Show runs after
 * construction to display the window, lay it out and start the map.
 */
#include "gui/app/application.hpp"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QLabel>
#include <QLibraryInfo>
#include <QToolButton>
#include <QTranslator>

#include "gui/app/setupwindow.hpp"
#include "gui/output/chartreport.hpp"
#include "gui/output/printclass.hpp"
#include "gui/output/screenreport.hpp"
#include "gui/search/recordsearchwindow.hpp"
#include "gui/viewer/chartpanel.hpp"
#include "gui/viewer/drivingday.hpp"
#include "gui/viewer/mainwindow.hpp"
#include "gui/views/chartview.hpp"
#include "gui/views/detailwindow.hpp"
#include "gui/views/mapview.hpp"

namespace ondavia::gui {

int LoadBundledFonts(const QString& folder) {
    const auto has = [](const char* family) {
        return QFontDatabase::hasFamily(QString::fromUtf8(family));
    };
    // Returns 0 at once when either pair of families is already installed, so bundled files never
    // shadow installed fonts.
    if ((has("굴림체") && has("돋움체")) || (has("NanumGothicCoding") && has("NanumGothic")))
        return 0;
    int loaded = 0;
    const QDir dir(folder);
    for (const QString& name : dir.entryList({QStringLiteral("*.ttf")}, QDir::Files, QDir::Name))
        loaded += QFontDatabase::addApplicationFont(dir.filePath(name)) >= 0 ? 1 : 0;
    return loaded;
}

void InstallFontSubstitutes() {
    // Bundled fonts load before the substitutions are made, so the Nanum families those
    // substitutions name can resolve.
    LoadBundledFonts(
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("fonts")));
    // Fixed-pitch faces for 굴림체/돋움체, the proportional one for their
    // proportional cousins.
    QFont::insertSubstitutions(QStringLiteral("굴림체"), {QStringLiteral("NanumGothicCoding"),
                                                          QStringLiteral("NanumGothic")});
    QFont::insertSubstitutions(QStringLiteral("돋움체"), {QStringLiteral("NanumGothicCoding"),
                                                          QStringLiteral("NanumGothic")});
    QFont::insertSubstitutions(QStringLiteral("굴림"), {QStringLiteral("NanumGothic")});
    QFont::insertSubstitutions(QStringLiteral("돋움"), {QStringLiteral("NanumGothic")});
    // The application-wide default is fixed-pitch 굴림체 at 9 pt, which resolves through the
    // substitutes above when that face is absent.
    QFont font(QStringLiteral("굴림체"));
    font.setPointSize(9);
    QApplication::setFont(font);
}

QLocale ProgramLocale(const QString& posixLocaleName) {
    // "ko_KR.UTF-8@euro" -> "ko_KR"
    QString name = posixLocaleName.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0);
    // A name with no language, or a bare "en", falls back to Korean.
    if (name.isEmpty() || name == QLatin1String("C") || name == QLatin1String("POSIX") ||
        name == QLatin1String("en"))
        return QLocale(QLocale::Korean, QLocale::SouthKorea);
    QLocale locale(name);
    // QLocale maps a name it cannot parse to the C language, which is treated the same as no
    // locale.
    return locale.language() == QLocale::C ? QLocale(QLocale::Korean, QLocale::SouthKorea) : locale;
}

QString SystemMessagesLocaleName() {
    // The first non-empty variable wins, in POSIX precedence order.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        QString value = qEnvironmentVariable(variable);
        if (!value.isEmpty()) return value;
    }
    return QString();
}

bool InstallQtTranslations(QApplication& app, const QLocale& locale) {
    // The translator is parented to app, so a loaded one lives as long as the application; a
    // failed one is deleted at once.
    auto* translator = new QTranslator(&app);
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QApplication::installTranslator(translator);
    return true;
}

void SetUpApplication(QApplication& app) {
    QApplication::setApplicationName(QStringLiteral("Ondavia"));
    QApplication::setApplicationDisplayName(QStringLiteral("Ondavia"));
    // The locale names Qt's own texts that come from the locale rather than
    // from translations (the calendar's month and day names); with no
    // language named by the system, both read Korean.
    const QLocale locale = ProgramLocale(SystemMessagesLocaleName());
    // QLocale objects made afterwards with the default constructor take this locale.
    QLocale::setDefault(locale);
    InstallQtTranslations(app, locale);
    InstallFontSubstitutes();
}

Application::Application(const QString& appDir, const QString& settingsFile,
                         const QString& userSettingsFile) {
    // The main window first: its creation loads the settings.
    printClass_ = std::make_unique<TPRINT_CLASS>();
    state_.PrintClass = printClass_.get();
    LoadSettings(state_, appDir, settingsFile, userSettingsFile);
    // The main window is built after LoadSettings, so it starts from the loaded settings.
    main_ = std::make_unique<TFrmOndavia>(state_);
    // The other windows receive main_ as parent and are kept as raw pointers rather than in
    // unique_ptrs.
    FrmDTG_Detail = new TFrmDTG_Detail(state_, main_.get());
    FrmRecordSearch = new TFrmRecordSearch(main_.get());
    // Each report's page before its options window, which paints it.
    FrmDtgAnalyP_A1 = new TFrmDtgAnalyP_A1(main_.get());
    // Each options window takes its page by reference, so the page must be constructed first.
    FrmDtgAnalyP_A = new TFrmDtgAnalyP_A(state_, *FrmDtgAnalyP_A1, main_.get());
    FrmDtgAnalyP_B1 = new TFrmDtgAnalyP_B1(main_.get());
    FrmDtgAnalyP_B = new TFrmDtgAnalyP_B(state_, *FrmDtgAnalyP_B1, main_.get());
    ConnectWindows();
}

// Every window follows the shown file through its signals, and the main
// window's commands open the others.
void Application::ConnectWindows() {
    TFrmOndavia* main = main_.get();
    const ShownFile* shown = &main->Shown();
    QObject::connect(shown, &ShownFile::Opened, FrmDTG_Detail, &TFrmDTG_Detail::ShowFile);
    QObject::connect(shown, &ShownFile::Released, FrmDTG_Detail, &TFrmDTG_Detail::ReleaseSeries);
    QObject::connect(shown, &ShownFile::Opened, FrmDtgAnalyP_A,
                     [this](const RecordingShare& recording, const SeriesShare& series) {
                         FrmDtgAnalyP_A->ShowFile(recording, series);
                     });
    QObject::connect(shown, &ShownFile::Released, FrmDtgAnalyP_A, &TFrmDtgAnalyP_A::ReleaseFile);
    // The chart report prints the day summary the main window shows.
    const DrivingDay* day = &main->Day();
    QObject::connect(day, &DrivingDay::Changed, FrmDtgAnalyP_A, [this, day] {
        // An empty list is sent when the day is not shown.
        FrmDtgAnalyP_A->ShowSummary(day->IsShown() ? SummaryItems(day->Summary())
                                                   : std::vector<SummaryItem>());
    });
    QObject::connect(shown, &ShownFile::Opened, FrmDtgAnalyP_B, &TFrmDtgAnalyP_B::ShowFile);
    QObject::connect(shown, &ShownFile::Released, FrmDtgAnalyP_B,
                     [this] { FrmDtgAnalyP_B->ShowFile(nullptr); });

    // The detailed graph opens with the main chart's cursor and marks.
    QObject::connect(main, &TFrmOndavia::DetailRequested, FrmDTG_Detail,
                     [this](DateTime start, DateTime end, DateTime centre) {
                         // The cursor and marks are read when the request arrives and set before
                         // ShowFor, so the window opens with them.
                         const ChartView* chart = main_->Charts()->Chart();
                         FrmDTG_Detail->SetChartMarks(chart->CursorTime(), chart->MarkTimes());
                         FrmDTG_Detail->ShowFor(start, end, centre);
                     });
    QObject::connect(main, &TFrmOndavia::ChartReportRequested, FrmDtgAnalyP_A,
                     &TFrmDtgAnalyP_A::ShowChartReport);
    QObject::connect(FrmDTG_Detail, &TFrmDTG_Detail::ChartReportRequested, FrmDtgAnalyP_A,
                     &TFrmDtgAnalyP_A::ShowChartReport);
    // The picture is taken as the window is now, before the options open.
    QObject::connect(main, &TFrmOndavia::ScreenReportRequested, FrmDtgAnalyP_B, [this] {
        FrmDtgAnalyP_B->PrintWindowImage(state_.CurrentFilePath,
                                         CaptureMainWindow(main_.get(), main_->ToolbarBottom()));
    });
    ConnectRecordSearch(*main, *FrmRecordSearch);
    // The settings window exists only while it is open.
    QObject::connect(main, &TFrmOndavia::SetupRequested, main, [this] {
        // Two callbacks are passed in: one redraws the route on the map, the other writes a name
        // into status pane 0.
        SBtnSetupClick(
            main_.get(), state_, [this] { main_->Map()->ShowRouteOnMap(); },
            [this](const QString& name) { main_->SetStatus(0, name); });
    });
}

void ConnectRecordSearch(TFrmOndavia& main, TFrmRecordSearch& search) {
    QObject::connect(&main, &TFrmOndavia::SearchRequested, &search, [&search] {
        search.show();
        search.raise();
        search.activateWindow();
    });
    QObject::connect(&search, &TFrmRecordSearch::RecordFound, &main, &TFrmOndavia::FocusRecord);
    const ShownFile* shown = &main.Shown();
    QObject::connect(shown, &ShownFile::Opened, &search, &TFrmRecordSearch::ShowFile);
    QObject::connect(shown, &ShownFile::Released, &search, [&search] { search.ShowFile(nullptr); });
    // A search window made after the file was opened starts from it.
    search.ShowFile(main.Shown().IsShown() ? main.Shown().Data() : nullptr);
}

// Defaulted here, where the owned window types are complete, as unique_ptr's deleter requires.
Application::~Application() = default;

void Application::Show() {
    main_->show();
    // The window is shown first; the map's page choice, the layout and the start of the load timer
    // follow in that order.
    main_->Map()->FormShow();  // page choice; a remote page is probed and opened
    main_->LayoutMainWindow();
    main_->Map()->StartLoadTimer();
}

}  // namespace ondavia::gui
