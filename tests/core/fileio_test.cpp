/*
 * Checks the file layer under each kind of target. WriteOutputFile replaces a regular file whole
 * and keeps its mode, follows symbolic links, writes straight into devices, and reports errno
 * codes. OutputFile takes content either piecewise through Write or from another writer opening
 * WriterPath, then Commit delivers it to a file, link or FIFO. A PendingFile with an unnamed
 * temporary leaves no entry until committed. InputFile sorts inputs into Open, Missing, NotRegular
 * and Unreadable, and ReadWholeFile refuses pipes and files over its limit. Throughout, the folder
 * listing proves that no temporary file stays behind.
 */
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "core/common/fileio.hpp"
#include "tests/support/builders.hpp"

namespace ondavia {
namespace {

namespace fs = std::filesystem;

// Names in the folder other than the ones expected: left-over temporary files.
std::vector<std::string> Entries(const fs::path& dir) {
    std::vector<std::string> names;
    // The names are sorted so comparisons with expected lists do not depend on directory order.
    for (const auto& e : fs::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Korean names reach the disk as the same name on every system, and the bytes
// written are the bytes given: no line-end translation on Windows.
TEST(WriteOutputFile, KoreanNamesAndBytesArriveUnchanged) {
    test::TempDir dir;
    const std::string name = "운행 기록 똠.LOG";
    // The Korean name must round-trip through PathFromText and PathToText. The content mixes a
    // lone LF, a CR LF and byte 0x1A, which a text-mode write or read on Windows would alter.
    const fs::path target = dir.path() / PathFromText(name);
    EXPECT_EQ(PathToText(target.filename()), name);
    ASSERT_TRUE(WriteOutputFile(target, "old\n"));
    ASSERT_TRUE(WriteOutputFile(target, "line 1\nline 2\r\n\x1A end"));
    EXPECT_EQ(*ReadWholeFile(target), "line 1\nline 2\r\n\x1A end");
    EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{PathToText(target.filename())});

    // A name that is a folder is refused, and leaves nothing beside it.
    fs::create_directory(dir.path() / "folder");
    EXPECT_FALSE(WriteOutputFile(dir.path() / "folder", "x"));
    EXPECT_FALSE(WriteOutputFile(dir.path() / "missing" / "x.LOG", "x"));
    // The two entries are the written file and the folder; the refused writes added nothing.
    EXPECT_EQ(Entries(dir.path()).size(), 2u);
    EXPECT_EQ(InputFile(dir.path() / "folder").status(), InputFile::Status::NotRegular);
    EXPECT_EQ(InputFile(dir.path() / "none").status(), InputFile::Status::Missing);
}

#ifndef _WIN32  // POSIX permissions, limits, pipes and devices
TEST(WriteOutputFile, RegularFilesAreReplacedWholeAndKeepTheirMode) {
    test::TempDir dir;
    const fs::path fresh = dir.path() / "new.html";
    ASSERT_TRUE(WriteOutputFile(fresh, "one"));
    EXPECT_EQ(*ReadWholeFile(fresh), "one");

    // The old content is longer than the new, so a write in place without truncation would leave
    // its tail. The 0640 mode set next must survive the replacement.
    const fs::path old = dir.Write("old.html", "previous content, longer than the new");
    ASSERT_EQ(::chmod(old.c_str(), 0640), 0);
    ASSERT_TRUE(WriteOutputFile(old, "two"));
    EXPECT_EQ(*ReadWholeFile(old), "two");
    struct stat st {};
    ASSERT_EQ(::stat(old.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(Entries(dir.path()), (std::vector<std::string>{"new.html", "old.html"}));
}
#endif

#ifndef _WIN32  // POSIX permissions, limits, pipes and devices
TEST(WriteOutputFile, SymbolicLinksAreFollowedToTheirTarget) {
    test::TempDir dir;
    // chain.html leads to sub/link.html, which leads to ../target.html. Each relative link
    // resolves against its own folder, so the write reaches target.html two hops away while both
    // links remain links.
    const fs::path target = dir.Write("target.html", "old");
    fs::create_directory(dir.path() / "sub");
    fs::create_symlink("../target.html", dir.path() / "sub" / "link.html");
    fs::create_symlink("sub/link.html", dir.path() / "chain.html");
    ASSERT_TRUE(WriteOutputFile(dir.path() / "chain.html", "new"));
    EXPECT_TRUE(fs::is_symlink(dir.path() / "chain.html"));
    EXPECT_TRUE(fs::is_symlink(dir.path() / "sub" / "link.html"));
    EXPECT_EQ(*ReadWholeFile(target), "new");

    // A link to a file not yet there creates it.
    fs::create_symlink("made.html", dir.path() / "dangling.html");
    ASSERT_TRUE(WriteOutputFile(dir.path() / "dangling.html", "made"));
    EXPECT_TRUE(fs::is_symlink(dir.path() / "dangling.html"));
    EXPECT_EQ(*ReadWholeFile(dir.path() / "made.html"), "made");
    EXPECT_EQ(Entries(dir.path()), (std::vector<std::string>{"chain.html", "dangling.html",
                                                             "made.html", "sub", "target.html"}));
}
#endif

#ifndef _WIN32  // POSIX permissions, limits, pipes and devices
TEST(WriteOutputFile, DevicesAreWrittenStraightAndErrorsReported) {
    // /dev/null must be written to directly. The S_ISCHR check shows it was not replaced by a
    // regular file.
    ASSERT_TRUE(WriteOutputFile("/dev/null", "discarded"));
    struct stat st {};
    ASSERT_EQ(::stat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));  // still the device, not a file put in its place

    // /dev/full is checked only where it exists and is writable. Writing to it must surface ENOSPC
    // with a readable description.
    if (::access("/dev/full", W_OK) == 0) {
        WriteResult full = WriteOutputFile("/dev/full", "no room");
        EXPECT_EQ(full.error, ENOSPC);
        EXPECT_FALSE(full.Describe().empty());
    }

    test::TempDir dir;
    fs::create_symlink("a.html", dir.path() / "b.html");
    fs::create_symlink("b.html", dir.path() / "a.html");
    const fs::path folder = dir.path() / "folder.html";
    fs::create_directory(folder);
    // a.html and b.html point at each other, which gives ELOOP. The folder gives EISDIR, and a
    // missing parent or an empty path gives ENOENT. The folder must stay empty afterwards, so no
    // temporary file was made inside it.
    struct Case {
        fs::path path;
        int error;
    } cases[] = {
        {dir.path() / "a.html", ELOOP},
        {folder, EISDIR},
        {dir.path() / "missing" / "x.html", ENOENT},
        {"", ENOENT},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WriteOutputFile(c.path, "x").error, c.error) << c.path;
    EXPECT_EQ(Entries(dir.path()), (std::vector<std::string>{"a.html", "b.html", "folder.html"}));
    EXPECT_TRUE(fs::is_empty(folder));
}
#endif

#ifndef _WIN32  // POSIX permissions, limits, pipes and devices
// Everything written into a FIFO, read by a thread of its own.
class FifoReader {
  public:
    explicit FifoReader(const fs::path& fifo)
        : thread_([this, fifo] { got_ = ReadWholeFileBlocking(fifo); }) {}
    std::string Take() {
        thread_.join();
        return got_;
    }

  private:
    // fopen failure returns a marker string, so the comparison in the test fails visibly instead
    // of matching an empty read.
    static std::string ReadWholeFileBlocking(const fs::path& fifo) {
        std::string out;
        FILE* f = std::fopen(fifo.c_str(), "rb");
        if (!f) return "<not opened>";
        char buf[4096];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;)
            out.append(buf, n);
        std::fclose(f);
        return out;
    }
    std::string got_;
    std::thread thread_;
};

TEST(OutputFile, WritersInPiecesAndByNameReachEveryKindOfTarget) {
    // Pieces through Write, or a whole file a library writes by name: either
    // way a link is followed, a pipe gets the bytes and stays a pipe, a
    // regular file is replaced whole, and no temporary file is left.
    enum class Target { Regular, Link, Fifo };
    for (bool byName : {false, true}) {
        for (Target kind : {Target::Regular, Target::Link, Target::Fifo}) {
            SCOPED_TRACE(std::to_string(byName) + " " + std::to_string(static_cast<int>(kind)));
            test::TempDir dir;
            const fs::path real = dir.Write("real.out", "old");
            fs::path path = real;
            if (kind == Target::Link) {
                path = dir.path() / "link.out";
                fs::create_symlink("real.out", path);
            } else if (kind == Target::Fifo) {
                path = dir.path() / "pipe.out";
                ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
            }
            // The reader thread starts before OutputFile opens the FIFO. Otherwise the writer's
            // open could wait with no reader to pair with.
            std::unique_ptr<FifoReader> reader;
            if (kind == Target::Fifo) reader = std::make_unique<FifoReader>(path);
            {
                OutputFile out(path);
                if (byName) {
                    // Simulates a library that writes a whole file by name: it opens WriterPath
                    // itself, and Commit then delivers that file to the real target.
                    const fs::path name = out.WriterPath();
                    ASSERT_FALSE(name.empty());
                    FILE* f = std::fopen(name.c_str(), "wb");
                    ASSERT_TRUE(f);
                    std::fputs("first second", f);
                    std::fclose(f);
                } else {
                    EXPECT_TRUE(out.Write("first "));
                    EXPECT_TRUE(out.Write("second"));
                }
                EXPECT_TRUE(out.Commit());
            }
            if (kind == Target::Fifo) {
                EXPECT_EQ(reader->Take(), "first second");
                EXPECT_EQ(*ReadWholeFile(real), "old");
                struct stat st {};
                ASSERT_EQ(::lstat(path.c_str(), &st), 0);
                EXPECT_TRUE(S_ISFIFO(st.st_mode));
            } else {
                EXPECT_EQ(*ReadWholeFile(real), "first second");
            }
            // A regular target leaves only real.out. A link or a FIFO leaves real.out plus the
            // link or pipe.
            EXPECT_EQ(Entries(dir.path()).size(), kind == Target::Regular ? 1u : 2u);
            if (kind == Target::Link) {
                EXPECT_TRUE(fs::is_symlink(path));
            }
        }
    }
}

#if defined(__linux__)
// On Linux, an Unnamed temporary has no path and no directory entry while content is written.
// Dropping it without Commit leaves the folder empty. Committing over an existing file replaces
// the content and keeps its 0640 mode.
TEST(PendingFile, AnUnnamedFileHasNoNameUntilCommitted) {
    test::TempDir dir;
    {
        PendingFile pending(dir.path() / "made", PendingFile::Temporary::Unnamed);
        ASSERT_TRUE(pending.ok());
        ASSERT_TRUE(pending.Write("half"));
        EXPECT_TRUE(pending.TemporaryPath().empty());
        EXPECT_TRUE(Entries(dir.path()).empty()) << "nothing to leave behind if killed now";
    }
    EXPECT_TRUE(Entries(dir.path()).empty());
    const fs::path kept = dir.Write("kept", "old");
    ::chmod(kept.c_str(), 0640);
    PendingFile pending(kept, PendingFile::Temporary::Unnamed);
    ASSERT_TRUE(pending.Write("whole"));
    ASSERT_TRUE(pending.Commit());
    EXPECT_EQ(*ReadWholeFile(kept), "whole");
    struct stat st {};
    ASSERT_EQ(::stat(kept.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(Entries(dir.path()), (std::vector<std::string>{"kept"}));
}
#endif

TEST(InputFile, TellsMissingFromNotRegularFromUnreadable) {
    test::TempDir dir;
    const fs::path file = dir.Write("f", "abc");
    ASSERT_EQ(::mkfifo((dir.path() / "pipe").c_str(), 0600), 0);
    fs::create_symlink("loop", dir.path() / "loop");
    // Each entry exercises one status. A self-referring link fails to open with ELOOP, and
    // /proc/self/mem opens but a read from it fails.
    fs::create_symlink("/proc/self/mem", dir.path() / "mem");  // opens, but reading fails

    InputFile ok(file);
    EXPECT_EQ(ok.status(), InputFile::Status::Open);
    EXPECT_EQ(ok.size(), 3u);
    EXPECT_EQ(*ok.ReadFirst(10), "abc");

    EXPECT_EQ(InputFile(dir.path() / "none").status(), InputFile::Status::Missing);
    // A path below a regular file counts as Missing, not Unreadable.
    EXPECT_EQ(InputFile(file / "under").status(), InputFile::Status::Missing);
    EXPECT_EQ(InputFile(dir.path()).status(), InputFile::Status::NotRegular);
    EXPECT_EQ(InputFile(dir.path() / "pipe").status(), InputFile::Status::NotRegular);
    InputFile loop(dir.path() / "loop");
    EXPECT_EQ(loop.status(), InputFile::Status::Unreadable);
    EXPECT_EQ(loop.error(), ELOOP);
    // This status changes to Unreadable only after the failed ReadFirst, not at open.
    InputFile mem(dir.path() / "mem");
    ASSERT_TRUE(mem.isOpen());
    EXPECT_FALSE(mem.ReadFirst(16));
    EXPECT_EQ(mem.status(), InputFile::Status::Unreadable);

    EXPECT_FALSE(ReadWholeFile(dir.path() / "pipe"));  // would wait for a writer
    // The size limit is inclusive: a limit of 2 refuses the three-byte file, and a limit of 3
    // reads it.
    EXPECT_FALSE(ReadWholeFile(file, 2));              // over the limit
    EXPECT_EQ(*ReadWholeFile(file, 3), "abc");
}
#endif

}  // namespace
}  // namespace ondavia
