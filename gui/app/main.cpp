/*
 * Starts the program. It sets up Qt, and when another copy is already running it passes the
 * command-line path to that copy. Otherwise it builds the application with its settings file,
 * links the single-instance signals to the main window, and opens the path once the window is
 * shown.
 */
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <cstdio>

#include "gui/app/application.hpp"
#include "gui/app/singleinstance.hpp"
#include "gui/viewer/mainwindow.hpp"
#include "gui/viewer/pathopener.hpp"
#include "gui/views/mapview.hpp"

// ondavia [FILE | FOLDER]: opens the data file or folder given, in this
// window or in the one already running.
int main(int argc, char** argv) {
    ondavia::gui::PrepareBrowserEngine();
    QApplication app(argc, argv);
    ondavia::gui::SetUpApplication(app);

    QString startPath;
    // mid(1) drops the program's own name, and only the first remaining argument is used.
    const QStringList arguments = QApplication::arguments().mid(1);
    if (!arguments.isEmpty()) {
        // Made absolute here: the running window has its own working folder.
        startPath = QFileInfo(arguments.front()).absoluteFilePath();
        if (arguments.size() > 1)
            std::fputs("ondavia: 파일이나 폴더는 하나만 열 수 있습니다; 첫 번째만 엽니다.\n",
                       stderr);
    }

    ondavia::gui::SingleInstance instance(QStringLiteral("ONDAVIA_APP"));
    // When another copy answers, this process ends with code 0 without building any window.
    if (instance.IsAlreadyRunning(startPath)) return 0;

    const QString appDir = QApplication::applicationDirPath();
    const ondavia::gui::SettingsLocation settings = ondavia::gui::ResolveSettingsFile(
        appDir, QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation));
    ondavia::gui::Application ondaviaApp(appDir, settings.file, settings.userCopy);
    auto* window = ondaviaApp.FrmOndavia();
    auto* opener = window->findChild<ondavia::gui::PathOpener*>();
    // The window is the context object, so these connections end when the window is destroyed.
    QObject::connect(&instance, &ondavia::gui::SingleInstance::Activated, window, [window] {
        if (window->isMinimized()) window->showNormal();
        window->raise();
        window->activateWindow();
    });
    QObject::connect(&instance, &ondavia::gui::SingleInstance::OpenRequested, window,
                     [opener](const QString& path) { opener->Open(path); });
    // PrepareStart runs before the window appears and Open runs after, so the path is opened in a
    // window that is already shown.
    if (!startPath.isEmpty()) opener->PrepareStart(startPath);
    ondaviaApp.Show();
    if (!startPath.isEmpty()) opener->Open(startPath);
    return QApplication::exec();
}
