/*
 * Checks the lock and unlock commands, run in-process through Cli. Lock writes a counterpart
 * beside its source: the name has its letter field turned to X, and the content is the plain bytes
 * XORed with LockKey of that new name. Unlock turns an X file back into its S name with the same
 * transform. A run that reaches the write prints the name written, a tab and a number: 0 when
 * nothing was there, 1 when a file was replaced, 99 when the copy could not be put in place.
 * Refusals print nothing on standard output, exit with 1 and give a reason on standard error;
 * wrong argument counts exit with 2.
 */
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <system_error>
#include <vector>

#include "core/common/fileio.hpp"
#include "core/data/filename.hpp"
#include "tests/cli/runcli.hpp"
#include "tests/support/builders.hpp"

namespace ondavia {
namespace {

using test::MakeHeader;
using test::MakeRecord;

using Result = test::CliResult;
using test::Cli;

TEST(CliLock, WritesTheCounterpartBesideTheFile) {
    test::TempDir dir;
    const std::string plain = test::PackedFile(MakeHeader(), {MakeRecord(), MakeRecord()});
    auto source = dir.Write("20261210-12345678-S-01-ABCDEFG.TXT", plain);

    Result lock = Cli({"lock", source.string()});
    EXPECT_EQ(lock.code, 0) << lock.err;
    // The first lock finds no counterpart, so the number after the tab is 0.
    EXPECT_EQ(lock.out, "20261210-12345678-X-01-ABCDEFG.TXT\t0\n");
    const std::string lockedName = "20261210-12345678-X-01-ABCDEFG.TXT";
    // The key is taken from the X name, not the source name, matching how lock builds the content.
    EXPECT_EQ(ReadWholeFile(dir.path() / lockedName), test::Xor(plain, LockKey(lockedName)));

    // Again: the complete copy is replaced.
    EXPECT_EQ(Cli({"lock", source.string()}).out, "20261210-12345678-X-01-ABCDEFG.TXT\t1\n");

    // With the source gone, unlock writes a fresh S file, so it prints 0 rather than 1.
    std::filesystem::remove(source);
    Result unlock = Cli({"unlock", (dir.path() / lockedName).string()});
    EXPECT_EQ(unlock.code, 0) << unlock.err;
    EXPECT_EQ(unlock.out, "20261210-12345678-S-01-ABCDEFG.TXT\t0\n");
    // The round trip through lock and unlock restores the exact plain bytes.
    EXPECT_EQ(ReadWholeFile(source), plain);
}

TEST(CliLock, FailuresAndRefusals) {
    test::TempDir dir;
    const std::string plain = test::PackedFile(MakeHeader(), {MakeRecord()});
    auto s = dir.Write("20261210-12345678-S-01-ABCDEFG.TXT", plain);
    auto m = dir.Write("20261210-12345678-M-01-ABCDEFG.TXT", plain);
    auto noLetter = dir.Write("20261210-12345678-01.TXT", plain);
    auto notData = dir.Write("20261210-12345678-S-01-ABCDEFG.TXT.bak", plain);
    // A folder with the counterpart's name stands where the copy must go, so lock cannot replace
    // it.
    std::filesystem::create_directory(dir.path() / "20261210-12345678-X-01-ABCDEFG.TXT");

    // A copy that cannot be put in place: the line and the failing code.
    Result failed = Cli({"lock", s.string()});
    EXPECT_EQ(failed.code, 1);
    // Even a failure prints the name line, with 99 in place of 0 or 1, while the exit code is 1.
    EXPECT_EQ(failed.out, "20261210-12345678-X-01-ABCDEFG.TXT\t99\n");

    struct Case {
        const char* command;
        std::string path;
    };
    // The refused cases are an M file for either command, unlock of an S file, a name without the
    // letter field, a name ending in .bak, and a path with no file.
    const Case refused[] = {
        {"lock", m.string()},
        {"unlock", m.string()},
        {"unlock", s.string()},
        {"lock", noLetter.string()},
        {"lock", notData.string()},
        {"lock", (dir.path() / "20261210-12345678-S-01-NOTHERE.TXT").string()},
    };
    for (const Case& c : refused) {
        Result r = Cli({c.command, c.path});
        EXPECT_EQ(r.code, 1) << c.command << " " << c.path;
        EXPECT_TRUE(r.out.empty()) << r.out;
        EXPECT_FALSE(r.err.empty());
    }
    // The refused lock and unlock left the M file's bytes unchanged.
    EXPECT_EQ(ReadWholeFile(m), plain);
    // No path at all, or a path plus an extra argument, is a usage error with code 2.
    EXPECT_EQ(Cli({"lock"}).code, 2);
    EXPECT_EQ(Cli({"unlock", s.string(), "extra"}).code, 2);
}

TEST(CliLock, FailureReasonsGoToStandardError) {
    test::TempDir dir;
    const std::string plain = test::PackedFile(MakeHeader(), {MakeRecord()});
    auto s = dir.Write("20261210-12345678-S-01-ABCDEFG.TXT", plain);
    std::filesystem::create_directory(dir.path() / "20261210-12345678-X-01-ABCDEFG.TXT");
    Result failed = Cli({"lock", s.string()});
    EXPECT_EQ(failed.code, 1);
    EXPECT_EQ(failed.out, "20261210-12345678-X-01-ABCDEFG.TXT\t99\n");
    // Standard error carries the result number in parentheses and the counterpart's name.
    EXPECT_NE(failed.err.find("(99)"), std::string::npos) << failed.err;
    EXPECT_NE(failed.err.find("20261210-12345678-X-01-ABCDEFG.TXT"), std::string::npos);
    // The system's own reason: a folder is not replaced (Windows refuses the
    // rename as access denied).
#ifdef _WIN32
    const int reason = EACCES;
#else
    const int reason = EISDIR;
#endif
    // std::generic_category().message gives the system's own text for the error code, so this
    // checks that the reason from the failed rename is passed on.
    EXPECT_NE(failed.err.find(std::generic_category().message(reason)), std::string::npos)
        << failed.err;
}

#ifndef _WIN32  // POSIX permissions, pipes and devices
TEST(CliLock, EachRefusalNamesItsCause) {
    test::TempDir dir;
    const std::string plain = test::PackedFile(MakeHeader(), {MakeRecord()});
    auto unreadable = dir.Write("20261210-12345678-S-01-UNREADA.TXT", plain);
    ::chmod(unreadable.c_str(), 0);
    const auto folder = dir.path() / "20261210-12345678-S-01-AFOLDER.TXT";
    std::filesystem::create_directory(folder);
    const auto fifo = dir.path() / "20261210-12345678-S-01-APIPEFF.TXT";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Five bytes are too short to be a recording, although the name is valid.
    auto damaged = dir.Write("20261210-12345678-S-01-DAMAGED.TXT", "short");
    auto badName = dir.Write("notes.TXT", plain);
    struct Case {
        std::filesystem::path path;
        const char* reason;
    };
    // Each cause has its own message, and the check below only needs standard error to start with
    // it.
    std::vector<Case> cases = {
        {dir.path() / "20261210-12345678-S-01-MISSING.TXT", "파일을 찾을 수 없습니다: "},
        {folder, "일반 파일이 아닙니다: "},
        {fifo, "일반 파일이 아닙니다: "},
        {damaged, "운행기록 파일 형식이 아닙니다: "},
        {badName, "운행기록 파일 이름이 아닙니다: "},
    };
    // Root reads every file whatever its permissions.
    if (::geteuid() != 0) cases.push_back({unreadable, "파일을 읽을 수 없습니다: "});
    // All these files have S names. Unlock still reports the file's own problem here, not the
    // letter, so these file checks come before the letter check.
    for (const Case& c : cases) {
        for (const char* command : {"lock", "unlock"}) {
            Result r = Cli({command, c.path.string()});
            EXPECT_EQ(r.code, 1) << command << " " << c.path;
            EXPECT_EQ(r.out, "");
            // rfind with position 0 succeeds only when the message prefix sits at the very start.
            EXPECT_EQ(r.err.rfind(c.reason, 0), 0u) << command << ": " << r.err;
        }
    }
}
#endif

TEST(CliLock, NamesKeepTheirCaseAndAreEscapedWhenPrinted) {
    test::TempDir dir;
    const std::string plain = test::PackedFile(MakeHeader(), {MakeRecord()});
    struct Case {
        const char* source;
        const char* printed;
    };
    // The control-character name is split after "\x1b" because a hex escape would otherwise also
    // take in the hex digits "de". The lowercase name keeps its case, and only the letter field is
    // printed as X. In the second case the tab, newline, escape and backslash in the name are
    // printed as \t, \n, \x1b and \\, while the separating tab stays raw.
    const Case cases[] = {
        {"20261210-abcdefgh-s-01-abcdefg.txt", "20261210-abcdefgh-X-01-abcdefg.txt\t0\n"},
#ifndef _WIN32  // control characters in names
        {"20261210-a\tb\nc\x1b"
         "de-S-01-ABC\\EFG.TXT",
         "20261210-a\\tb\\nc\\x1bde-X-01-ABC\\\\EFG.TXT\t0\n"},
#endif
    };
    for (const Case& c : cases) {
        auto source = dir.Write(c.source, plain);
        Result lock = Cli({"lock", source.string()});
        EXPECT_EQ(lock.code, 0) << lock.err;
        EXPECT_EQ(lock.out, c.printed);
    }
}

TEST(CliLock, UnlockLeavesAFileInLineFormUnlessToldToReplaceIt) {
    const std::string lockedName = "20261210-12345678-X-01-ABCDEFG.TXT";
    const std::string plainName = "20261210-12345678-S-01-ABCDEFG.TXT";
    test::RecordFields extended;
    extended.extended = true;
    struct Case {
        const char* name;
        std::string existing;
        std::vector<std::string> options;
        int code;
        const char* out;
    };
    // An extended record gives a text-form file unlike the one made of two plain records; unlock
    // treats both the same way below.
    const std::string lines87 = test::TextFile(MakeHeader(), {MakeRecord(extended)});
    const std::string lines68 = test::TextFile(MakeHeader(), {MakeRecord(), MakeRecord()});
    const Case cases[] = {
        {"none there", "", {}, 0, "20261210-12345678-S-01-ABCDEFG.TXT\t0\n"},
        {"packed",
         test::PackedFile(MakeHeader(), {MakeRecord()}),
         {},
         0,
         "20261210-12345678-S-01-ABCDEFG.TXT\t1\n"},
        {"lines of 87", lines87, {}, 1, ""},
        {"lines of 68", lines68, {}, 1, ""},
        {"lines of 87, --replace",
         lines87,
         {"--replace"},
         0,
         "20261210-12345678-S-01-ABCDEFG.TXT\t1\n"},
        {"--replace first", lines68, {"--replace"}, 0, "20261210-12345678-S-01-ABCDEFG.TXT\t1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const std::string packed = test::PackedFile(MakeHeader(), {MakeRecord(), MakeRecord()});
        auto locked = dir.Write(lockedName, test::Xor(packed, LockKey(lockedName)));
        // An empty existing string means no plain file is there before unlock.
        if (!c.existing.empty()) dir.Write(plainName, c.existing);
        std::vector<std::string> args{"unlock", locked.string()};
        args.insert(args.end(), c.options.begin(), c.options.end());
        Result r = Cli(args);
        EXPECT_EQ(r.code, c.code) << r.err;
        EXPECT_EQ(r.out, c.out);
        // A refusal names the plain file and the --replace option on standard error, and writes
        // nothing.
        if (c.code == 1) {
            EXPECT_NE(r.err.find(plainName), std::string::npos) << r.err;
            EXPECT_NE(r.err.find("--replace"), std::string::npos) << r.err;
            EXPECT_EQ(ReadWholeFile(dir.path() / plainName), c.existing) << "nothing written";
        } else {
            // Otherwise the plain file holds the packed bytes that were locked, whether it was
            // created or replaced.
            EXPECT_EQ(ReadWholeFile(dir.path() / plainName), packed);
        }
    }
    // Only unlock takes it: lock replaces its copy as ever.
    EXPECT_EQ(Cli({"lock", "--replace", "x"}).code, 2);
}

}  // namespace
}  // namespace ondavia
