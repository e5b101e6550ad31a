/*
 * Loads the viewer's settings from an INI file into a TDtgSetValue, turning each cp949 text into
 * UTF-8 and falling back to defaults for absent keys, and writes keys back. Every write first
 * converts UTF-8 values to cp949, then goes through WriteValues, which loads the file for update,
 * sets the keys and replaces the whole file in one step. When the file in use cannot be replaced,
 * WriteValues moves to the per-user copy and changes files.current, so callers should keep one
 * SettingsFiles object across writes. ChooseSettingsFiles picks the starting pair, and the
 * recent-folder list is stored as the fixed keys Folder1 to Folder8, newest first.
 */
#include "core/common/settings.hpp"

#include <algorithm>

#include "core/common/cp949.hpp"
#include "core/common/fileio.hpp"
#include "core/common/inifile.hpp"

namespace ondavia {

std::string WithTrailingSeparator(std::string path) {
    // Only '/' counts as a separator, and an empty path becomes "/"; "data" gives "data/", while
    // "data/" comes back unchanged.
    if (path.empty() || path.back() != '/') path.push_back('/');
    return path;
}

TDtgSetValue LoadSettings(const std::filesystem::path& settingsFile, const std::string& appPath) {
    IniText ini = LoadIniFile(settingsFile);
    TDtgSetValue s;
    s.AppPath = WithTrailingSeparator(appPath);
    s.CompanyName = Cp949ToUtf8(ini.ReadString(kSectionCompany, kKeyCompanyName, ""));
    // Read rather than ReadString, so that only an absent key falls back to AppPath; the stored
    // value is converted but not given a trailing separator here.
    auto dataPath = ini.Read(kSectionPathname, kKeyDataFilePath);
    s.DataFilePath = dataPath ? Cp949ToUtf8(*dataPath) : s.AppPath;
    s.AllWorkDate = ini.ReadBool(kSectionGeneral, kKeyAllWorkDate, true);
    s.GpsView = ini.ReadBool(kSectionGeneral, kKeyGpsView, false);
    s.NoCarTrack = ini.ReadBool(kSectionGeneral, kKeyNoCarTrack, false);
    s.RPMVisible = ini.ReadBool(kSectionGeneral, kKeyRPMVisible, true);
    s.SelectMap = ini.ReadInteger(kSectionGeneral, kKeySelectMap, 0);
    s.MapScriptUrl = Cp949ToUtf8(ini.ReadString(kSectionMap, kKeyScriptUrl, kDefaultMapScriptUrl));
    s.MapApiKey = Cp949ToUtf8(ini.ReadString(kSectionMap, kKeyApiKey, ""));
    s.MapServerUrl = Cp949ToUtf8(ini.ReadString(kSectionMap, kKeyServerUrl, ""));
    s.MapProbeUrl = Cp949ToUtf8(ini.ReadString(kSectionMap, kKeyProbeUrl, ""));
    s.MapTileUrl = Cp949ToUtf8(ini.ReadString(kSectionMap, kKeyTileUrl, kDefaultTileUrl));
    // Each folder is pushed to the front, so after Folder1 to Folder8 the list runs in reverse
    // file order, and a repeated folder keeps its last position. Folder1=a, Folder2=b, Folder3=a
    // gives [a/] then [b/,a/] then [a/,b/], which the reverse turns into [b/,a/].
    for (const char* key : kKeyRecentFolders) {
        const std::string folder = Cp949ToUtf8(ini.ReadString(kSectionRecent, key, ""));
        if (!folder.empty()) s.RecentFolders = WithRecentFolder(std::move(s.RecentFolders), folder);
    }
    // Read oldest last: put back in the file's order.
    std::reverse(s.RecentFolders.begin(), s.RecentFolders.end());
    return s;
}

std::vector<std::string> WithRecentFolder(std::vector<std::string> folders,
                                          const std::string& folder) {
    // Both sides are compared with their trailing separator, so "x" and "x/" count as one folder.
    // Adding "b" to [a/,b/,c/] gives [b/,a/,c/]; a ninth entry drops the oldest.
    const std::string entry = WithTrailingSeparator(folder);
    std::erase_if(folders, [&](const std::string& f) { return WithTrailingSeparator(f) == entry; });
    folders.insert(folders.begin(), entry);
    if (folders.size() > kMaxRecentFolders) folders.resize(kMaxRecentFolders);
    return folders;
}

std::vector<SettingValue> RecentFolderValues(const std::vector<std::string>& folders) {
    std::vector<SettingValue> values;
    size_t next = 0;
    for (const std::string& folder : folders) {
        // At most kMaxRecentFolders keys are filled, however long the list is.
        if (next == kMaxRecentFolders) break;
        // A folder that cp949 cannot hold is skipped without using up a key, so the keys stay
        // contiguous. For three folders with the second unstorable, Folder1 holds the first,
        // Folder2 the third, and Folder3 to Folder8 are empty.
        if (!Utf8ToCp949(folder)) continue;
        values.push_back({kSectionRecent, kKeyRecentFolders[next++], folder});
    }
    // Unused keys are written empty so that older entries left in the file are cleared.
    for (; next < kMaxRecentFolders; ++next)
        values.push_back({kSectionRecent, kKeyRecentFolders[next], std::string()});
    return values;
}

namespace {

SettingsWriteResult Failed(const std::filesystem::path& file, std::string reason) {
    return {false, file, std::move(reason)};
}

// Values already in cp949. section and key are views of the caller's strings, which must outlive
// the write.
struct KeyBytes {
    std::string_view section;
    std::string_view key;
    std::string bytes;  // cp949
};

SettingsWriteResult WriteValues(SettingsFiles& files, const std::vector<KeyBytes>& values) {
    const std::filesystem::path& current = files.current;
    if (current.empty()) return Failed(current, "no settings file");
    std::error_code error;
    // The per-user copy's folder may not exist yet. The error is not checked here, so a failure is
    // left to the load or replace that follows.
    if (current == files.userCopy)
        std::filesystem::create_directories(current.parent_path(), error);
    std::string reason;
    auto ini = LoadIniFileForUpdate(current, &reason);
    // A file that cannot be loaded for update is not written at all, and the loader's reason is
    // returned.
    if (!ini) return Failed(current, reason);
    for (const KeyBytes& value : values)
        ini->Write(value.section, value.key, value.bytes);
    if (ReplaceFileAtomically(current, ini->Bytes(), &reason)) return {true, current, {}};
    // Without a distinct per-user copy there is nowhere to fall back to, so the replace failure is
    // reported as it is.
    if (files.userCopy.empty() || current == files.userCopy) return Failed(current, reason);

    // The file in use cannot be written (a read-only file beside the
    // program): carry it whole, with the new values, to the per-user copy, and use
    // that from now on.
    std::filesystem::create_directories(files.userCopy.parent_path(), error);
    std::string copyReason;
    // When the copy fails too, both reasons are joined and files.current stays unchanged.
    if (!ReplaceFileAtomically(files.userCopy, ini->Bytes(), &copyReason))
        return Failed(current, reason + "; " + PathToText(files.userCopy) + ": " + copyReason);
    // Later writes go straight to the copy.
    files.current = files.userCopy;
    return {true, files.current, {}};
}

SettingsWriteResult WriteValue(SettingsFiles& files, std::string_view section, std::string_view key,
                               std::string_view bytes) {
    return WriteValues(files, {KeyBytes{section, key, std::string(bytes)}});
}

}  // namespace

SettingsWriteResult WriteSettingValues(SettingsFiles& files,
                                       const std::vector<SettingValue>& values) {
    std::vector<KeyBytes> converted;
    converted.reserve(values.size());
    // All values are converted before anything is written, so one unconvertible text fails the
    // whole batch and leaves the file as it was.
    for (const SettingValue& value : values) {
        auto bytes = Utf8ToCp949(value.utf8Value);
        if (!bytes)
            return Failed(files.current,
                          "the text holds a character the settings file cannot store");
        converted.push_back({value.section, value.key, std::move(*bytes)});
    }
    return WriteValues(files, converted);
}

SettingsWriteResult WriteSettingString(SettingsFiles& files, const char* section, const char* key,
                                       const std::string& utf8Value) {
    auto bytes = Utf8ToCp949(utf8Value);
    if (!bytes)
        return Failed(files.current, "the text holds a character the settings file cannot store");
    return WriteValue(files, section, key, *bytes);
}

SettingsWriteResult WriteSettingBool(SettingsFiles& files, const char* section, const char* key,
                                     bool value) {
    return WriteValue(files, section, key, value ? "1" : "0");
}

SettingsWriteResult WriteSettingInteger(SettingsFiles& files, const char* section, const char* key,
                                        int value) {
    return WriteValue(files, section, key, std::to_string(value));
}

// These overloads pass an empty userCopy, so there is no fallback, and any change to files is
// dropped on return.
bool WriteSettingString(const std::filesystem::path& settingsFile, const char* section,
                        const char* key, const std::string& utf8Value) {
    SettingsFiles files{settingsFile, {}};
    return WriteSettingString(files, section, key, utf8Value).ok;
}

bool WriteSettingBool(const std::filesystem::path& settingsFile, const char* section,
                      const char* key, bool value) {
    SettingsFiles files{settingsFile, {}};
    return WriteSettingBool(files, section, key, value).ok;
}

bool WriteSettingInteger(const std::filesystem::path& settingsFile, const char* section,
                         const char* key, int value) {
    SettingsFiles files{settingsFile, {}};
    return WriteSettingInteger(files, section, key, value).ok;
}

SettingsFiles ChooseSettingsFiles(const std::filesystem::path& besideProgram,
                                  const std::filesystem::path& userCopy) {
    std::error_code error;
    // An error from exists counts as absent. An existing file is judged by whether it can itself
    // be written, an absent one by its folder; an empty parent means the current directory.
    const bool besideExists = std::filesystem::exists(besideProgram, error);
    std::filesystem::path folder = besideProgram.parent_path();
    if (folder.empty()) folder = ".";
    if (besideExists ? IsWritable(besideProgram) : IsWritable(folder))
        return {besideProgram, userCopy};
    // The file beside the program cannot be used for writing. An existing per-user copy wins, then
    // an existing file beside the program, which stays in use until its first write copies it;
    // otherwise the per-user copy is used.
    if (std::filesystem::exists(userCopy, error)) return {userCopy, userCopy};
    if (besideExists) return {besideProgram, userCopy};
    return {userCopy, userCopy};
}

}  // namespace ondavia
