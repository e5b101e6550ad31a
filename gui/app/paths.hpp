// A file name from the windows as the core takes it. On Windows names are
// UTF-16: a narrow string would pass through the ANSI code page and lose
// every Hangul folder ("운행기록") a Korean office keeps its files in.
#pragma once

#include <QFile>
#include <QString>
#include <filesystem>

namespace ondavia::gui {

inline std::filesystem::path FsPath(const QString& name) {
#ifdef Q_OS_WIN
    return std::filesystem::path(name.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(name).toStdString());
#endif
}

}  // namespace ondavia::gui
