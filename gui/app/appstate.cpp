/*
 * Writes single settings to the settings files, and locates and loads those files at start-up,
 * keeping AppState's paths in step with the core settings code. Each Write method hands one core
 * writer to WriteSetting. That helper builds the current and per-user paths from the state, runs
 * the writer, stores back whichever file is now current, and shows a dialog on failure when the
 * state asks for one. ResolveSettingsFile picks the pair of files, and LoadSettings records them
 * and reads the viewer settings.
 */
#include "gui/app/appstate.hpp"

#include <QDir>

#include "gui/app/paths.hpp"
#include "gui/app/services.hpp"

namespace ondavia::gui {

namespace {
std::filesystem::path PathOf(const QString& s) { return FsPath(s); }

// Runs one core writer on the files in use, follows a move to the per-user
// copy, and tells the user about a failure.
template <typename Writer>
bool WriteSetting(AppState& state, Writer write) {
    SettingsFiles files{PathOf(state.SettingsFilePath), PathOf(state.UserSettingsFilePath)};
    SettingsWriteResult r = write(files);
    // The path is copied back even on failure, since the writer may have moved files.current to
    // the per-user copy.
    state.SettingsFilePath = QString::fromStdString(files.current.string());
    // The dialog has no parent window; its text names the file that failed and the reason.
    if (!r.ok && state.ReportSettingsErrors) {
        ShowError(nullptr, QStringLiteral("설정 파일에 저장할 수 없습니다.\n%1\n(%2)")
                               .arg(QString::fromStdString(r.file.string()),
                                    QString::fromStdString(r.reason)));
    }
    return r.ok;
}
}  // namespace

bool AppState::WriteString(const char* section, const char* key, const QString& value) {
    return WriteSetting(*this, [&](SettingsFiles& files) {
        return WriteSettingString(files, section, key, value.toStdString());
    });
}

bool AppState::WriteBool(const char* section, const char* key, bool value) {
    return WriteSetting(
        *this, [&](SettingsFiles& files) { return WriteSettingBool(files, section, key, value); });
}

bool AppState::WriteInteger(const char* section, const char* key, int value) {
    return WriteSetting(*this, [&](SettingsFiles& files) {
        return WriteSettingInteger(files, section, key, value);
    });
}

bool AppState::WriteValues(const std::vector<SettingValue>& values) {
    return WriteSetting(*this,
                        [&](SettingsFiles& files) { return WriteSettingValues(files, values); });
}

SettingsLocation ResolveSettingsFile(const QString& appDir, const QString& userConfigDir) {
    const QString name = QString::fromLatin1(kSettingsFileName);
    // Both candidates use the same file name, one in the program's folder and one in the user's
    // config folder.
    SettingsFiles files = ChooseSettingsFiles(PathOf(QDir(appDir).filePath(name)),
                                              PathOf(QDir(userConfigDir).filePath(name)));
    return {QString::fromStdString(files.current.string()),
            QString::fromStdString(files.userCopy.string())};
}

void LoadSettings(AppState& state, const QString& appDir, const QString& settingsFile,
                  const QString& userSettingsFile) {
    state.SettingsFilePath = settingsFile;
    state.UserSettingsFilePath = userSettingsFile;
    QString app = QDir::cleanPath(appDir);
    // cleanPath drops any trailing slash, so one is added back; the core loader always receives
    // the folder ending in '/'.
    if (!app.endsWith('/')) app += '/';
    state.ViewerSettings = ondavia::LoadSettings(PathOf(settingsFile), app.toStdString());
}

}  // namespace ondavia::gui
