// The parts of file reading and writing that are the same on every system.
#include "core/common/fileio.hpp"

#include <cerrno>
#include <system_error>

#include "core/common/fileio_internal.hpp"

namespace ondavia {

std::optional<std::string> InputFile::ReadFirst(size_t n) {
    // The buffer is sized for n bytes and shrunk to the count ReadAt returns, so a shorter file
    // gives fewer bytes.
    std::string bytes(n, '\0');
    long long got = ReadAt(0, bytes.data(), n);
    if (got < 0) return std::nullopt;
    bytes.resize(static_cast<size_t>(got));
    return bytes;
}

std::optional<std::string> InputFile::ReadAll(std::uintmax_t maxBytes) {
    // The size limit is checked against the size recorded at open, before any reading.
    if (!isOpen() || size() > maxBytes) return std::nullopt;
    // The size is only a hint: the file may grow or shrink while it is read.
    std::string data;
    size_t used = 0;
    // One spare byte lets an unchanged file end without growing the buffer. With size 100, the
    // first read returns 100 into 101 bytes, the next read returns 0 and the loop stops.
    data.resize(static_cast<size_t>(size()) + 1);
    for (;;) {
        // A full buffer means the file has grown. It is doubled only while it still holds no more
        // than maxBytes.
        if (used == data.size()) {
            if (data.size() > maxBytes) return std::nullopt;
            data.resize(data.size() * 2);
        }
        long long n = ReadAt(used, data.data() + used, data.size() - used);
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        used += static_cast<size_t>(n);
    }
    // The last doubling can let more than maxBytes be read, so the count is checked once more.
    if (used > maxBytes) return std::nullopt;
    data.resize(used);
    return data;
}

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path,
                                         std::uintmax_t maxBytes) {
    InputFile file(path);
    return file.ReadAll(maxBytes);
}

std::string WriteResult::Describe() const { return std::generic_category().message(error); }

// ---- output files the user names ----------------------------------------------

OutputFile::OutputFile(const std::filesystem::path& requested) {
    // An empty path fails as a missing file.
    if (requested.empty()) {
        error_ = ENOENT;
        return;
    }
    int error = 0;
    path_ = fileio_detail::FollowLinks(requested, error);
    if (error) {
        error_ = error;
        return;
    }
    // FollowLinks gives the link's target, so that target is what gets replaced. Anything other
    // than a regular file is written straight to.
    straight_ = fileio_detail::IsOtherThanRegular(path_);
}

OutputFile::~OutputFile() {
    if (fd_ >= 0) (void)fileio_detail::CloseStraight(fd_);
}

bool OutputFile::Fail(int err) {
    // The first error is kept and an errno of 0 becomes EIO. Dropping pending_ removes its
    // uncommitted temporary file. Returning false lets callers write "ok || Fail(e)".
    if (error_ == 0) error_ = err != 0 ? err : EIO;
    pending_.reset();
    return false;
}

// Opens what Write writes to, at the first write.
bool OutputFile::Start() {
    // The target is opened lazily, and only once in each mode: a device or pipe descriptor, or an
    // unnamed pending file.
    if (!ok()) return false;
    if (straight_) {
        if (fd_ >= 0) return true;
        int error = 0;
        fd_ = fileio_detail::OpenStraight(path_, error);
        return fd_ >= 0 || Fail(error);
    }
    if (!pending_) {
        pending_ = std::make_unique<PendingFile>(path_, PendingFile::Temporary::Unnamed);
        if (!pending_->ok()) return Fail(pending_->error().value());
    }
    return true;
}

bool OutputFile::Write(std::string_view bytes) {
    // Write after WriterPath fails. When Start has already failed, its error is kept because Fail
    // does not replace it.
    if (!writerPath_.empty() || !Start()) return Fail(EINVAL);
    if (straight_) {
        const int error = fileio_detail::WriteAll(fd_, bytes);
        return error == 0 || Fail(error);
    }
    return pending_->Write(bytes) || Fail(pending_->error().value());
}

std::filesystem::path OutputFile::WriterPath() {
    // Only allowed before any Write or Start, and only once.
    if (!ok() || pending_ || fd_ >= 0 || !writerPath_.empty()) {
        Fail(EINVAL);
        return {};
    }
    // A device or pipe cannot take a file by name: the writer writes a
    // private file that Commit copies across.
    std::error_code ec;
    const std::filesystem::path beside =
        straight_ ? std::filesystem::temp_directory_path(ec) / "ondavia-output" : path_;
    if (ec) {
        Fail(ec.value());
        return {};
    }
    // This is a Named pending file whose name the writer opens. HandOver then releases this
    // object's own handle.
    pending_ = std::make_unique<PendingFile>(beside);
    if (!pending_->ok()) {
        Fail(pending_->error().value());
        return {};
    }
    writerPath_ = pending_->TemporaryPath();
    pending_->HandOver();
    return writerPath_;
}

WriteResult OutputFile::Commit() {
    if (!ok()) return {error_};
    if (!straight_) {
        // Nothing written at all still makes an empty file.
        if (!pending_ && !Start()) return {error_};
        if (!pending_->Commit()) Fail(pending_->error().value());
        pending_.reset();
        return {error_};
    }
    if (!writerPath_.empty()) {
        // The writer's file, copied into the device or pipe in blocks.
        InputFile written(writerPath_);
        if (!written.isOpen()) {
            Fail(written.error());
            return {error_};
        }
        if (!Start()) return {error_};
        std::string block(size_t{1} << 16, '\0');
        // The writer's file is copied from the start in 64 KiB blocks until ReadAt returns 0.
        for (std::uintmax_t at = 0;;) {
            const long long n = written.ReadAt(at, block.data(), block.size());
            if (n < 0) {
                Fail(written.error());
                return {error_};
            }
            if (n == 0) break;
            if (int error = fileio_detail::WriteAll(fd_, {block.data(), static_cast<size_t>(n)})) {
                Fail(error);
                return {error_};
            }
            at += static_cast<std::uintmax_t>(n);
        }
        pending_.reset();  // the private file goes
    }
    // A device that was never written to is still opened here, so that it can be closed.
    if (!Start()) return {error_};
    const int fd = fd_;
    // fd_ is cleared before the close so the destructor never closes it a second time.
    fd_ = -1;
    if (int error = fileio_detail::CloseStraight(fd)) Fail(error);
    return {error_};
}

WriteResult WriteOutputFile(const std::filesystem::path& path, std::string_view bytes) {
    OutputFile file(path);
    // The result of Write is not checked here: a failure is recorded in error_, and Commit returns
    // it without writing anything.
    file.Write(bytes);
    return file.Commit();
}

bool ReplaceFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                           std::string* reason) {
    PendingFile file(path);
    // Commit runs only after a successful Write. Otherwise the PendingFile leaves without
    // committing, and the target is untouched.
    if (file.Write(bytes) && file.Commit()) return true;
    if (reason) *reason = file.error().message();
    return false;
}

}  // namespace ondavia
