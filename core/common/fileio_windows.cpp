// File reading and writing on Windows: UTF-16 names throughout, the C
// runtime's descriptors in binary mode, and an atomic replace by
// MoveFileExW. Error numbers are errno values, as on POSIX systems, so the
// messages the program shows are the same.
#include "core/common/fileio.hpp"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <random>
#include <string>

#include "core/common/fileio_internal.hpp"

namespace ondavia {

namespace {

// Converts in two calls: the first has no buffer and only measures, the second fills a string of
// exactly that size.
std::wstring WideFromUtf8(std::string_view text) {
    if (text.empty()) return {};
    // The API takes int lengths, so text longer than INT_MAX bytes is cut at that point.
    const int size = static_cast<int>(std::min<size_t>(text.size(), INT_MAX));
    // n counts UTF-16 units, for example 1 for the two-byte "é"; a failed call gives 0, and so an
    // empty result.
    int n = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), n);
    return wide;
}

// Uses the same measure-then-fill pair in the other direction; a one-unit "é" comes back as two
// bytes.
std::string Utf8FromWide(std::wstring_view wide) {
    if (wide.empty()) return {};
    const int size = static_cast<int>(std::min<size_t>(wide.size(), INT_MAX));
    int n = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<size_t>(n), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, text.data(), n, nullptr, nullptr);
    return text;
}

// The errno value closest to a Windows error.
int ErrnoFrom(DWORD error) {
    // Several Windows errors fold into one errno: sharing and lock violations read as EACCES, like
    // a plain refusal, and any error not listed becomes EIO.
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH:
            return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_WRITE_PROTECT:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return EACCES;
        case ERROR_ALREADY_EXISTS:
        case ERROR_FILE_EXISTS:
            return EEXIST;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        case ERROR_NOT_SAME_DEVICE:
            return EXDEV;
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
        case ERROR_DIRECTORY:
            return EINVAL;
        case ERROR_FILENAME_EXCED_RANGE:
            return ENAMETOOLONG;
        default:
            return EIO;
    }
}

// Only the file-type bits are compared, so folders and character devices such as NUL are not
// regular.
bool IsRegular(const struct _stat64& st) { return (st.st_mode & _S_IFMT) == _S_IFREG; }

// Six letters or digits, different on every call.
std::wstring RandomSuffix() {
    // sizeof includes the terminating null, which the divisor below subtracts, so only the 62
    // letters and digits are picked.
    static constexpr wchar_t kChars[] =
        L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device device;
    std::wstring suffix(6, L'A');
    for (auto& c : suffix)
        c = kChars[device() % (sizeof kChars / sizeof kChars[0] - 1)];
    return suffix;
}

}  // namespace

namespace fileio_detail {

// _write takes an unsigned count, so the bytes go out in pieces of at most 1 GiB. A short write
// moves p on and loops; a negative result returns errno at once.
int WriteAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        const unsigned chunk = static_cast<unsigned>(std::min<size_t>(left, 1u << 30));
        int n = ::_write(fd, p, chunk);
        if (n < 0) return errno;
        p += n;
        left -= static_cast<size_t>(n);
    }
    return 0;
}

}  // namespace fileio_detail

using fileio_detail::WriteAll;

// ---- names ----------------------------------------------------------------------

std::filesystem::path PathFromText(std::string_view text) { return WideFromUtf8(text); }

// native() is UTF-16 here, so it is converted to UTF-8 for the rest of the program.
std::string PathToText(const std::filesystem::path& path) { return Utf8FromWide(path.native()); }

// A missing path gives false; a folder is tested by creating a file in it, and a file by opening
// it for writing.
bool IsWritable(const std::filesystem::path& path) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return false;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        // Folder permissions are ACLs: trying is the one reliable answer. The
        // probe is created exclusively and removed again.
        PendingFile probe(path / L"write-probe");
        // The probe goes out of scope here, and its destructor discards the temporary file,
        // leaving the folder as it was.
        return probe.ok();
    }
    // The read-only attribute refuses writes whatever the ACL allows, so it answers without a call
    // to the file system.
    if (attributes & FILE_ATTRIBUTE_READONLY) return false;
    // OPEN_EXISTING neither creates nor truncates, and sharing every access stops another
    // process's open handle from causing a refusal.
    HANDLE h = ::CreateFileW(path.c_str(), GENERIC_WRITE,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    ::CloseHandle(h);
    return true;
}

// Binary mode stops the C runtime from turning "\n" into "\r\n" on output and "\r\n" into "\n" on
// input.
void UseBinaryStandardStreams() {
    ::_setmode(::_fileno(stdin), _O_BINARY);
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
}

// Starts at 1, so argv[0], the program's own name, is left out; argc 3 gives two strings.
std::vector<std::string> ArgumentsFromWide(int argc, wchar_t** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.push_back(Utf8FromWide(argv[i]));
    return args;
}

// ---- reading ------------------------------------------------------------------

InputFile::InputFile(const std::filesystem::path& path) {
    struct _stat64 st {};
    // Looked at before opening: opening a device may block or act.
    if (::_wstat64(path.c_str(), &st) != 0) {
        error_ = errno;
        // Only ENOENT counts as missing here; any other stat failure is reported as Unreadable.
        status_ = error_ == ENOENT ? Status::Missing : Status::Unreadable;
        return;
    }
    if (!IsRegular(st)) {
        status_ = Status::NotRegular;
        return;
    }
    // _O_NOINHERIT keeps the descriptor out of child processes, and _O_BINARY returns the bytes
    // unchanged.
    fd_ = ::_wopen(path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
    if (fd_ < 0) {
        error_ = errno;
        status_ = error_ == ENOENT ? Status::Missing : Status::Unreadable;
        return;
    }
    // Checked again on the open descriptor, since the name may have changed after the stat above;
    // no call failed, hence error_ 0.
    if (::_fstat64(fd_, &st) != 0 || !IsRegular(st)) {
        error_ = 0;
        status_ = Status::NotRegular;
        ::_close(fd_);
        fd_ = -1;
        return;
    }
    size_ = static_cast<std::uintmax_t>(st.st_size);
    status_ = Status::Open;
}

InputFile::~InputFile() {
    if (fd_ >= 0) ::_close(fd_);
}

// There is no pread here: it seeks and then reads, so the descriptor's position moves. Fewer than
// n bytes come back only at end of file; offset 90 and n 20 on a 100-byte file give 10.
long long InputFile::ReadAt(std::uintmax_t offset, char* buf, size_t n) {
    if (fd_ < 0) return -1;
    if (::_lseeki64(fd_, static_cast<long long>(offset), SEEK_SET) < 0) {
        error_ = errno;
        status_ = Status::Unreadable;
        return -1;
    }
    size_t done = 0;
    while (done < n) {
        const unsigned chunk = static_cast<unsigned>(std::min<size_t>(n - done, 1u << 30));
        int got = ::_read(fd_, buf + done, chunk);
        if (got < 0) {
            error_ = errno;
            status_ = Status::Unreadable;
            return -1;
        }
        // _read returns 0 at end of file, so what was read so far is returned.
        if (got == 0) break;
        done += static_cast<size_t>(got);
    }
    return static_cast<long long>(done);
}

// Built on InputFile, so folders and devices are refused before any open. The status becomes an
// errno: Missing gives ENOENT, NotRegular gives EISDIR for a folder and EINVAL otherwise, and a
// failure with no errno recorded gives EIO.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path,
                                         std::error_code& error) {
    error.clear();
    InputFile file(path);
    if (!file.isOpen()) {
        int err = file.error();
        std::error_code ignored;
        if (file.status() == InputFile::Status::Missing)
            err = ENOENT;
        else if (file.status() == InputFile::Status::NotRegular)
            err = std::filesystem::is_directory(path, ignored) ? EISDIR : EINVAL;
        else if (err == 0)
            err = EIO;
        error = std::error_code(err, std::generic_category());
        return std::nullopt;
    }
    auto data = file.ReadAll(SIZE_MAX);
    // EIO stands in when the file records no errno, so a failed read never leaves error looking
    // clear.
    if (!data) error = std::error_code(file.error() ? file.error() : EIO, std::generic_category());
    return data;
}

// ---- writing ------------------------------------------------------------------

// Windows has no unnamed files: the named temporary file serves both kinds.
PendingFile::PendingFile(std::filesystem::path target, Temporary /*kind*/)
    : target_(std::move(target)) {
    std::filesystem::path folder = target_.parent_path();
    if (folder.empty()) folder = L".";
    // The name is "." + target name + "." + six random characters, in the target's own folder, so
    // the final move stays on the same volume.
    const std::wstring stem = L"." + target_.filename().native() + L".";
    // Created exclusively under a random name: an existing file of that name
    // makes it try another name, never open it.
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::filesystem::path candidate = folder / (stem + RandomSuffix());
        // _O_EXCL makes an existing name fail with EEXIST instead of opening it.
        fd_ = ::_wopen(candidate.c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY | _O_NOINHERIT,
                       _S_IREAD | _S_IWRITE);
        if (fd_ >= 0) {
            temp_ = std::move(candidate);
            return;
        }
        // Any error other than a name clash stops at once; after 100 clashes errno is still
        // EEXIST.
        if (errno != EEXIST) break;
    }
    error_ = std::error_code(errno, std::generic_category());
}

PendingFile::~PendingFile() { Discard(); }

// The descriptor is closed but the name kept, and handedOver_ tells Discard to still remove the
// file and Commit to reopen it.
void PendingFile::HandOver() {
    if (fd_ < 0) return;
    ::_close(fd_);
    fd_ = -1;
    handedOver_ = true;
}

void PendingFile::Discard() {
    if (fd_ >= 0) ::_close(fd_);
    // The file is removed while this object still holds it or has handed it over. After a
    // successful Commit it holds neither, so the renamed target is left alone.
    if (fd_ >= 0 || handedOver_) ::_wunlink(temp_.c_str());
    fd_ = -1;
    handedOver_ = false;
}

// Discarding here means that after any failure the temporary file is gone and fd_ is -1, so a
// later Write or Commit returns false.
bool PendingFile::Fail(int err) {
    error_ = std::error_code(err, std::generic_category());
    Discard();
    return false;
}

bool PendingFile::Write(std::string_view bytes) {
    if (fd_ < 0) return false;
    int error = WriteAll(fd_, bytes);
    // Fail always returns false, so the result is true only when every byte was written.
    return error == 0 || Fail(error);
}

bool PendingFile::Commit() {
    if (handedOver_) {
        // Opened again only to flush what the other writer wrote.
        fd_ = ::_wopen(temp_.c_str(), _O_WRONLY | _O_BINARY | _O_NOINHERIT);
        // The flag is cleared only when the reopen succeeds; otherwise Fail's Discard still sees
        // it and removes the file.
        handedOver_ = fd_ < 0;
        if (fd_ < 0) return Fail(errno);
    }
    if (fd_ < 0) return false;
    // _commit puts the data on disk before the target's name can point at it.
    if (::_commit(fd_) != 0) return Fail(errno);
    int fd = fd_;
    // fd_ is cleared first, so a later Discard neither closes the descriptor again nor removes the
    // file once it has been moved.
    fd_ = -1;
    if (::_close(fd) != 0) {
        int err = errno;
        ::_wunlink(temp_.c_str());
        error_ = std::error_code(err, std::generic_category());
        return false;
    }
    // Replaces the target in one step, and returns only once the move is on
    // disk. A read-only target is refused rather than replaced.
    if (!::MoveFileExW(temp_.c_str(), target_.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        // GetLastError is read before _wunlink, which could overwrite it.
        int err = ErrnoFrom(::GetLastError());
        ::_wunlink(temp_.c_str());
        error_ = std::error_code(err, std::generic_category());
        return false;
    }
    return true;
}

std::optional<std::filesystem::path> PrivateFolder(const std::filesystem::path& parent,
                                                   const std::string& name,
                                                   std::error_code& error) {
    error.clear();
    // The temporary folder is the user's own on Windows; what matters here is
    // that the name is a real folder and not a link to somewhere else.
    const std::filesystem::path folder = parent / PathFromText(name);
    // The plain name is tried first; an existing entry is reused only when it is a real folder and
    // not a reparse point.
    if (::_wmkdir(folder.c_str()) == 0) return folder;
    if (errno == EEXIST) {
        const DWORD attributes = ::GetFileAttributesW(folder.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) &&
            !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
            return folder;
    }
    // Otherwise tries name + "-" + six random characters, such as "cache-Ab3xQ9", up to 100 times,
    // stopping at the first error that is not a name clash.
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::filesystem::path candidate = parent / PathFromText(name + "-");
        candidate += RandomSuffix();
        if (::_wmkdir(candidate.c_str()) == 0) return candidate;
        if (errno != EEXIST) break;
    }
    error = std::error_code(errno, std::generic_category());
    return std::nullopt;
}

// ---- output files the user names ----------------------------------------------

namespace fileio_detail {

std::filesystem::path FollowLinks(std::filesystem::path path, int& error) {
    error = 0;
    std::error_code ec;
    // Stops at the first path that is not a link, including one that does not exist. A relative
    // target is joined to the link's own folder: link C:\a\out pointing to b\x leads to C:\a\b\x.
    for (int hops = 0; std::filesystem::is_symlink(path, ec); ++hops) {
        // After 40 links in a row, the chain is taken to be a loop.
        if (hops == 40) {
            error = ELOOP;
            return path;
        }
        std::filesystem::path next = std::filesystem::read_symlink(path, ec);
        if (ec) {
            // Maps the system error to its generic errno value where one exists.
            error = ec.default_error_condition().value();
            return path;
        }
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    return path;
}

bool IsOtherThanRegular(const std::filesystem::path& path) {
    struct _stat64 st {};
    // A failed stat, such as when nothing is there, gives false.
    return ::_wstat64(path.c_str(), &st) == 0 && !IsRegular(st);
}

int OpenStraight(const std::filesystem::path& path, int& error) {
    struct _stat64 st {};
    // A folder is refused with EISDIR before any open is tried.
    if (::_wstat64(path.c_str(), &st) == 0 && (st.st_mode & _S_IFMT) == _S_IFDIR) {
        error = EISDIR;
        return -1;
    }
    // A device (NUL, a printer port) is written straight to.
    int fd = ::_wopen(path.c_str(), _O_WRONLY | _O_BINARY | _O_NOINHERIT);
    error = fd < 0 ? errno : 0;
    return fd;
}

// No flush step: only the close's own failure is reported.
int CloseStraight(int fd) { return ::_close(fd) != 0 ? errno : 0; }

}  // namespace fileio_detail

// Does nothing here: the hint applies only where the platform supports large pages.
void PrepareForFilling(void*, size_t) {}

}  // namespace ondavia
