// The system calls behind OutputFile, one set in fileio_posix.cpp and one in
// fileio_windows.cpp. Used by fileio.cpp only.
#pragma once

#include <filesystem>
#include <string_view>

namespace ondavia::fileio_detail {

// The path a chain of symbolic links ends at; the last one need not exist.
// error is set (an errno value) on a loop or when a link cannot be read.
std::filesystem::path FollowLinks(std::filesystem::path path, int& error);

// Whether something other than a regular file is at path (a device, a pipe,
// a folder); false for a regular file and for nothing at all.
bool IsOtherThanRegular(const std::filesystem::path& path);

// Opens a device or pipe for writing; -1 with error set when it cannot be.
int OpenStraight(const std::filesystem::path& path, int& error);
// Writes all of bytes; 0 or an errno value.
int WriteAll(int fd, std::string_view bytes);
// Flushes where the device keeps anything and closes; 0 or an errno value.
int CloseStraight(int fd);

}  // namespace ondavia::fileio_detail
