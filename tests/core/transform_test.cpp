/*
 * Tests turning a data file into its locked or plain counterpart. TransformDataFile reads the
 * source in the layout it is given and writes the header and records packed, with every byte XORed
 * by the key of the locked name. It writes under the name whose type letter is swapped (S with X
 * and C with Y in these cases) and returns a result code. FindTransformTarget, TransformTargetName
 * and LockMenuFor report in advance what that target would be and which command applies. Each case
 * builds its files in its own temporary folder, and the fixture checks that every failure leaves
 * an older copy untouched and no partial file.
 */
#include "core/search/transform.hpp"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/resource.h>
#include <unistd.h>
#endif

#ifndef _WIN32
#include <fcntl.h>
#include <sys/wait.h>
#endif

#include <csignal>
#include <optional>
#include <set>

#include "core/common/fileio.hpp"
#include "core/common/text.hpp"
#include "core/data/filename.hpp"
#include "core/data/layout.hpp"
#include "core/data/recording.hpp"
#include "tests/support/builders.hpp"

namespace ondavia {
namespace {

namespace fs = std::filesystem;
using test::MakeHeader;
using test::MakeRecord;
using test::RecordFields;

// The type letter is the third dash- or underscore-separated field. These constants pair a plain
// letter with its locked one across the three name lengths that the tests use.
constexpr const char* kPlainS = "20261210-12345678-S-01-ABCDEFG.TXT";
constexpr const char* kLockedX = "20261210-12345678-X-01-ABCDEFG.TXT";
constexpr const char* kPlainC = "20261210_123456789_C_02_ABCDEFG.TXT";  // 35 characters
constexpr const char* kLockedY = "20261210_123456789_Y_02_ABCDEFG.TXT";
constexpr const char* kPlain38 = "20261210-123456789012-S-03-ABCDEFG.TXT";
constexpr const char* kLocked38 = "20261210-123456789012-X-03-ABCDEFG.TXT";

// Record number second gets speed 100+second, so the third record of Records(3) has speed 102, as
// the loader check expects. Extended records are the ones used for the lines-of-87 layout.
RecordFields At(int second, bool extended = false) {
    RecordFields f;
    f.time = test::ClockText(36000 + second);
    f.speed = std::to_string(100 + second);
    f.extended = extended;
    return f;
}

std::vector<std::string> Records(int n, bool extended = false) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i)
        out.push_back(MakeRecord(At(i, extended)));
    return out;
}

// Puts end after the header and after every record, so "" gives a packed file and "\r\n" gives a
// line file whose last line also ends in a break.
std::string Join(const std::string& header, const std::vector<std::string>& records,
                 const char* end) {
    std::string out = header + end;
    for (const std::string& r : records)
        out += r + end;
    return out;
}

// What a locked copy must hold: header and records cut to 79 and 68 bytes,
// packed, every byte XOR the key of the locked name.
std::string ExpectedPacked(const std::vector<std::string>& records) {
    // Returns plain bytes, and callers XOR the result with the key themselves. The header from
    // MakeHeader is used whole, while records longer than 68 bytes, such as extended ones, lose
    // their tail.
    std::string out = MakeHeader();
    for (const std::string& r : records)
        out += r.substr(0, 68);
    return out;
}

// A missing file reads as "<missing>", which no expected content equals, so the comparison fails
// instead of the test dereferencing an empty result.
std::string Read(const fs::path& p) { return ReadWholeFile(p).value_or("<missing>"); }

std::set<std::string> FilesIn(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.insert(e.path().filename().string());
    return names;
}

#ifndef _WIN32  // POSIX permissions, limits, pipes and devices
// A resource limit lowered for one scope and restored after it.
class ScopedLimit {
  public:
    // Only the soft limit is lowered, and the hard limit stays where it was, so the destructor can
    // raise the soft limit back to the saved value.
    ScopedLimit(int resource, rlim_t soft) : resource_(resource) {
        getrlimit(resource_, &saved_);
        rlimit lowered = saved_;
        lowered.rlim_cur = soft;
        setrlimit(resource_, &lowered);
    }
    ~ScopedLimit() { setrlimit(resource_, &saved_); }

  private:
    int resource_;
    rlimit saved_{};
};
#endif

#ifndef _WIN32  // POSIX permissions, limits, pipes and devices
// Writing past the file-size limit raises SIGXFSZ, which would end the test
// program; ignored, the write fails with EFBIG as on a full disk.
class IgnoreFileSizeSignal {
  public:
    IgnoreFileSizeSignal() { old_ = std::signal(SIGXFSZ, SIG_IGN); }
    ~IgnoreFileSizeSignal() { std::signal(SIGXFSZ, old_); }

  private:
    // The handler that was in place before. It is restored on destruction so later tests see
    // SIGXFSZ handled as before.
    void (*old_)(int);
};
#endif

TEST(TransformDataFile, RoundTripsEveryLayout) {
    struct Case {
        const char* name;
        const char* plain;
        const char* locked;
        int fileMode;
        bool extended;
        const char* lineEnd;
    };
    const Case cases[] = {
        {"packed 34", kPlainS, kLockedX, 0, false, ""},
        {"packed 38", kPlain38, kLocked38, 0, false, ""},
        {"lines of 68", kPlainS, kLockedX, 2, false, "\r\n"},
        {"lines of 87", kPlainC, kLockedY, 1, true, "\r\n"},
    };
    // Each case locks the plain file, reads the locked copy back with the loader, and then unlocks
    // it again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const auto records = Records(3, c.extended);
        const std::string source = Join(MakeHeader(), records, c.lineEnd);
        fs::path plainPath = dir.Write(c.plain, source);

        TransformResult locked =
            TransformDataFile(TransformDirection::Lock, plainPath, LayoutFromMode(c.fileMode));
        ASSERT_EQ(locked.code, kTransformDone);
        EXPECT_EQ(locked.targetName, c.locked);
        EXPECT_EQ(locked.targetPath, dir.path() / c.locked);
        const std::string packed = ExpectedPacked(records);
        // The locked copy is packed whatever the source layout was, so every case compares against
        // the same packed form.
        EXPECT_EQ(Read(locked.targetPath), test::Xor(packed, LockKey(c.locked)));
        EXPECT_EQ(Read(plainPath), source) << "the source is left as it was";

        // The locked copy is read back by the loader like any locked file.
        Recording r;
        LoadOptions options;
        options.upperName = c.locked;
        options.fileMode = FileLayout::Packed;
        options.hundredths = IntervalFromName(c.locked).hundredths;
        options.locked = true;
        ASSERT_TRUE(LoadRecording(locked.targetPath, options, r).ok());
        ASSERT_EQ(r.rows.size(), 3u);
        EXPECT_EQ(r.rows[2].speed, 102);

        // With the plain source removed first, unlock finds no target, so the expected code is
        // kTransformDone rather than kTransformOverwritten.
        fs::remove(plainPath);
        TransformResult plain =
            TransformDataFile(TransformDirection::Unlock, locked.targetPath, FileLayout::Packed);
        ASSERT_EQ(plain.code, kTransformDone);
        EXPECT_EQ(plain.targetName, c.plain);
        // Only a packed source comes back byte for byte. A line-form source returns packed, with
        // extended records cut to 68 bytes.
        if (c.fileMode == 0)
            EXPECT_EQ(Read(plain.targetPath), source) << "byte for byte";
        else
            EXPECT_EQ(Read(plain.targetPath), packed) << "line forms come back packed";
        // Exactly the two named files remain, so no temporary file is left beside them.
        EXPECT_EQ(FilesIn(dir.path()), (std::set<std::string>{c.plain, c.locked}));
    }
}

TEST(TransformDataFile, NameWhoseByteSumIsAMultipleOf256UsesKeyOne) {
    const std::string lockedName = "20261210-12345QZQ-X-01-ABCDEFG.TXT";
    // The assertion confirms that this name's checksum is 1, and the locked copy is then expected
    // to be XORed with key 1.
    ASSERT_EQ(NameChecksum(lockedName), 1);
    test::TempDir dir;
    const auto records = Records(2);
    fs::path source =
        dir.Write("20261210-12345QZQ-S-01-ABCDEFG.TXT", Join(MakeHeader(), records, ""));
    TransformResult r = TransformDataFile(TransformDirection::Lock, source, FileLayout::Packed);
    ASSERT_EQ(r.code, kTransformDone);
    EXPECT_EQ(Read(r.targetPath), test::Xor(ExpectedPacked(records), 1));
}

TEST(TransformDataFile, OnlyTheTypeLetterOfTheNameChanges) {
    struct Case {
        const char* source;
        const char* existing;  // a target already there, or nullptr
        const char* written;   // the name of the file written
    };
    const Case cases[] = {
        // The rest of a lower-case name keeps its case; the letter is upper case.
        {"20261210-abcdefgh-s-01-abcdefg.txt", nullptr, "20261210-abcdefgh-X-01-abcdefg.txt"},
        {"20261210-AbCdEfGh-S-01-aBcDeFg.Txt", nullptr, "20261210-AbCdEfGh-X-01-aBcDeFg.Txt"},
        // A locked file already there under another case is the one replaced.
        {"20261210-abcdefgh-s-01-abcdefg.txt", "20261210-abcdefgh-x-01-abcdefg.txt",
         "20261210-abcdefgh-x-01-abcdefg.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        test::TempDir dir;
        const std::string source = Join(MakeHeader(), Records(1), "");
        fs::path plain = dir.Write(c.source, source);
        // The existing target holds only "old", which is not a complete locked file, so the code
        // stays kTransformDone rather than kTransformOverwritten.
        if (c.existing) dir.Write(c.existing, "old");
        TransformResult r = TransformDataFile(TransformDirection::Lock, plain, FileLayout::Packed);
        ASSERT_EQ(r.code, kTransformDone);
        EXPECT_EQ(r.targetName, c.written);
        EXPECT_EQ(r.targetPath.filename(), c.written);
        // The key is that of the upper-cased locked name, as the loader reads it.
        EXPECT_EQ(Read(r.targetPath),
                  test::Xor(source, LockKey("20261210-ABCDEFGH-X-01-ABCDEFG.TXT")));
        // The lower-case x file is the one replaced, and no upper-case X file appears beside it.
        EXPECT_EQ(FilesIn(dir.path()), (std::set<std::string>{c.source, c.written}));
    }
}

TEST(TransformDataFile, ReplacingAFileOfAnyFormIsReportedAndCanBeAskedBefore) {
    const auto records = Records(3, true);
    struct Case {
        const char* name;
        std::string existing;  // the plain file already there
        bool exists;
        std::optional<FileLayout> layout;
        int code;
    };
    const Case cases[] = {
        {"none", "", false, std::nullopt, kTransformDone},
        {"packed", Join(MakeHeader(), Records(5), ""), true, FileLayout::Packed,
         kTransformOverwritten},
        {"lines of 87", Join(MakeHeader(), records, "\r\n"), true, FileLayout::ExtendedLines,
         kTransformOverwritten},
        {"lines of 68", Join(MakeHeader(), Records(4), "\r\n"), true, FileLayout::Lines,
         kTransformOverwritten},
        {"a broken file", std::string(79 + 69, 'z'), true, std::nullopt, kTransformDone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const std::string locked = test::Xor(ExpectedPacked(Records(2)), LockKey(kLockedX));
        fs::path source = dir.Write(kLockedX, locked);
        if (!c.existing.empty()) dir.Write(kPlainS, c.existing);

        // FindTransformTarget reports the counterpart's name, its path, whether it exists, and its
        // layout when the existing file has a recognised one. The 148-byte run of z (79+69) fits
        // none, so its layout is empty.
        std::optional<TransformTarget> target =
            FindTransformTarget(TransformDirection::Unlock, source);
        ASSERT_TRUE(target);
        EXPECT_EQ(target->name, kPlainS);
        EXPECT_EQ(target->path, dir.path() / kPlainS);
        EXPECT_EQ(target->exists, c.exists);
        EXPECT_EQ(target->layout, c.layout);
        // InLineForm is true only for a recognised layout other than Packed.
        EXPECT_EQ(target->InLineForm(), c.layout && *c.layout != FileLayout::Packed);

        TransformResult r =
            TransformDataFile(TransformDirection::Unlock, source, FileLayout::Packed);
        // Only the replacement of a file with a recognised layout is reported as
        // kTransformOverwritten; the broken file is replaced under kTransformDone.
        EXPECT_EQ(r.code, c.code);
        // Every case ends with the same unlocked content, whatever was there before.
        EXPECT_EQ(Read(dir.path() / kPlainS), ExpectedPacked(Records(2)));
    }
    test::TempDir dir;
    // A plain S file has no unlocked counterpart, so no target is found.
    EXPECT_FALSE(FindTransformTarget(TransformDirection::Unlock, dir.Write(kPlainS, "x")));
}

TEST(TransformDataFile, LargeSourcesAcrossReadBlocks) {
    // Records are read in blocks of thousands: the copy must not depend on
    // where a block ends, nor on a line break that falls at a block's end.
    struct Case {
        int records;
        FileLayout layout;
        const char* end;
    };
    const Case cases[] = {
        {4096, FileLayout::Packed, ""},    {4097, FileLayout::Packed, ""},
        {8195, FileLayout::Packed, ""},    {4096, FileLayout::ExtendedLines, "\r\n"},
        {4095, FileLayout::Lines, "\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.records);
        test::TempDir dir;
        std::vector<std::string> records;
        for (int i = 0; i < c.records; ++i)
            records.push_back(MakeRecord(At(i % 3600, c.layout == FileLayout::ExtendedLines)));
        fs::path source = dir.Write(kPlainS, Join(MakeHeader(), records, c.end));
        TransformResult r = TransformDataFile(TransformDirection::Lock, source, c.layout);
        ASSERT_EQ(r.code, kTransformDone);
        EXPECT_EQ(Read(r.targetPath), test::Xor(ExpectedPacked(records), LockKey(kLockedX)));
    }
}

TEST(TransformDataFile, OverwritingAnExistingTarget) {
    test::TempDir dir;
    const auto records = Records(2);
    fs::path plain = dir.Write(kPlainS, Join(MakeHeader(), records, ""));
    const std::string locked = test::Xor(ExpectedPacked(records), LockKey(kLockedX));
    struct Case {
        const char* name;
        std::string existing;
        int code;
    };
    const Case cases[] = {
        {"none", "", kTransformDone},
        {"complete", std::string(79 + 68 * 5, 'z'), kTransformOverwritten},
        {"only a header", std::string(79, 'z'), kTransformDone},
        {"a broken record", std::string(79 + 68 + 1, 'z'), kTransformDone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The target is removed before each case so that one case's file never becomes the next
        // case's existing target.
        fs::remove(dir.path() / kLockedX);
        if (!c.existing.empty()) dir.Write(kLockedX, c.existing);
        TransformResult r = TransformDataFile(TransformDirection::Lock, plain, FileLayout::Packed);
        // A complete existing copy is a 79-byte header plus whole 68-byte records, here 79+68*5 =
        // 419 bytes, and only that is reported as overwritten. A header alone, or a header with 69
        // more bytes, gives kTransformDone.
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(Read(dir.path() / kLockedX), locked);
        // One source and one locked file remain in every case.
        EXPECT_EQ(FilesIn(dir.path()).size(), 2u);
    }
}

TEST(TransformDataFile, EndsOfTheSource) {
    const std::string h = MakeHeader();
    const std::string rec = MakeRecord();
    struct Case {
        const char* name;
        std::string bytes;
        int fileMode;
        int code;
        std::string written;  // plain bytes of the copy
    };
    const Case cases[] = {
        {"header only, packed", h, 0, kTransformDone, h},
        {"header line only", h + "\r\n", 2, kTransformDone, h},
        {"line break after the last line", h + "\r\n" + rec + "\r\n\r\n", 2, kTransformDone,
         h + rec},
        {"line break with no record before it", h + "\r\n\r\n", 2, kTransformShortRecord, ""},
        {"short header", h.substr(0, 50), 0, kTransformShortHeader, ""},
        {"header line without its break", h, 2, kTransformShortHeader, ""},
        {"broken last record, packed", h + rec + rec.substr(0, 30), 0, kTransformShortRecord, ""},
        {"line break in a packed file", h + rec + "\r\n", 0, kTransformShortRecord, ""},
        {"broken last line", h + "\r\n" + rec + "\r\n" + rec.substr(0, 20), 2,
         kTransformShortRecord, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        fs::path source = dir.Write(kPlainS, c.bytes);
        // In line form, blank line breaks after the last record are accepted. A line break with no
        // record before it, a header line without its break, and any line break in a packed file
        // are errors.
        TransformResult r =
            TransformDataFile(TransformDirection::Lock, source, LayoutFromMode(c.fileMode));
        EXPECT_EQ(r.code, c.code);
        // On success the copy must hold the expected plain bytes XORed with the key. On failure
        // the folder holds the source alone, so no partial target is left.
        if (TransformSucceeded(c.code)) {
            EXPECT_EQ(Read(r.targetPath), test::Xor(c.written, LockKey(kLockedX)));
        } else {
            EXPECT_EQ(FilesIn(dir.path()), std::set<std::string>{kPlainS}) << "nothing left";
        }
    }
}

// Every failure leaves an older copy as it was and no partial file beside it.
class TransformFailure : public ::testing::Test {
  protected:
    // Each test starts with a packed three-record source and an older locked copy under its target
    // name, which failures must leave alone.
    void SetUp() override {
        source = dir.Write(kPlainS, Join(MakeHeader(), Records(3), ""));
        old = dir.Write(kLockedX, "an older copy");
    }
    void ExpectNothingChanged() {
        EXPECT_EQ(Read(old), "an older copy");
        EXPECT_EQ(FilesIn(dir.path()), (std::set<std::string>{kPlainS, kLockedX}));
    }
    test::TempDir dir;
    fs::path source, old;
};

TEST_F(TransformFailure, SourceCannotBeOpened) {
    fs::path missing = dir.path() / "20261210-12345678-S-01-ZZZZZZZ.TXT";
    TransformResult r = TransformDataFile(TransformDirection::Lock, missing, FileLayout::Packed);
    EXPECT_EQ(r.code, kTransformSourceUnreadable);
    // The locked name of the missing source is not created either.
    EXPECT_FALSE(fs::exists(dir.path() / "20261210-12345678-X-01-ZZZZZZZ.TXT"));
    ExpectNothingChanged();
}

#ifndef _WIN32  // POSIX permissions, limits, pipes and devices
TEST_F(TransformFailure, TargetCannotBeCreated) {
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer runtime needs descriptors of its own while it checks the
    // error path; with none left it reports its own failure to look.
    GTEST_SKIP() << "no descriptors to spare under the sanitizers";
#endif
    // With the source open, no descriptor is left for the target.
    int probe = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(probe, 0);
    ::close(probe);
    TransformResult r;
    {
        // The limit ends with its block, so the checks after it can open files again.
        ScopedLimit limit(RLIMIT_NOFILE, static_cast<rlim_t>(probe) + 1);
        r = TransformDataFile(TransformDirection::Lock, source, FileLayout::Packed);
    }
    EXPECT_EQ(r.code, kTransformTargetNotCreated);
    ExpectNothingChanged();
}
#endif

#ifndef _WIN32  // POSIX permissions, limits, pipes and devices
TEST_F(TransformFailure, WritesCutShort) {
    struct Case {
        const char* name;
        rlim_t fileSizeLimit;
        int code;
    };
    const Case cases[] = {
        {"inside the header", 40, kTransformHeaderNotWritten},
        {"inside the second record", 79 + 68 + 10, kTransformRecordNotWritten},
    };
    // A 40-byte limit falls inside the 79-byte header. A limit of 79+68+10 = 157 bytes lies past
    // the header and the first record, 10 bytes into the second record.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With the signal ignored, the over-limit write becomes a failed call that the transform
        // can report.
        IgnoreFileSizeSignal ignore;
        TransformResult r;
        {
            ScopedLimit limit(RLIMIT_FSIZE, c.fileSizeLimit);
            r = TransformDataFile(TransformDirection::Lock, source, FileLayout::Packed);
        }
        EXPECT_EQ(r.code, c.code);
        ExpectNothingChanged();
    }
}
#endif

TEST_F(TransformFailure, TargetCannotBePutInPlace) {
    // A directory under the target's name cannot be replaced by the finished copy.
    const fs::path lockedC = dir.path() / "20261210-12345678-Y-01-ABCDEFG.TXT";
    fs::create_directory(lockedC);
    fs::path plainC = dir.Write("20261210-12345678-C-01-ABCDEFG.TXT", Read(source));
    TransformResult r = TransformDataFile(TransformDirection::Lock, plainC, FileLayout::Packed);
    EXPECT_EQ(r.code, kTransformOtherError);
    EXPECT_TRUE(fs::is_directory(lockedC));
    // The four entries are the source, the older copy, the C file and the directory, so no
    // temporary file is left.
    EXPECT_EQ(FilesIn(dir.path()).size(), 4u);
}

#if defined(__linux__)
TEST_F(TransformFailure, AKilledLockLeavesNothingBehind) {
    // The copy is written to an unnamed file: a process killed half way
    // (here by the file-size limit's signal) leaves no file in the folder.
    const std::string big = Join(MakeHeader(), Records(2000), "");
    // With 2000 records the source is far larger than the child's file-size limit.
    fs::path large = dir.Write("20261210-12345678-C-01-ABCDEFG.TXT", big);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        rlimit none{0, 0};
        ::setrlimit(RLIMIT_CORE, &none);
        // A limit of 79+68*100 = 6879 bytes stops the write after about a hundred records, long
        // before the end.
        rlimit small{79 + 68 * 100, 79 + 68 * 100};
        ::setrlimit(RLIMIT_FSIZE, &small);
        // The default action of SIGXFSZ ends the process, so the child dies in the middle of the
        // write.
        std::signal(SIGXFSZ, SIG_DFL);
        // If the transform returns, the child leaves through _exit, which skips the test program's
        // own exit handling; the parent's WIFSIGNALED check then fails.
        TransformDataFile(TransformDirection::Lock, large, FileLayout::Packed);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child was to be killed while writing";
    // Only the three files written beforehand remain: no Y file and no other file appears.
    EXPECT_EQ(FilesIn(dir.path()),
              (std::set<std::string>{kPlainS, kLockedX, "20261210-12345678-C-01-ABCDEFG.TXT"}));
}
#endif

TEST_F(TransformFailure, NamesWithoutCounterpartAreRefused) {
    struct Case {
        TransformDirection direction;
        const char* name;
    };
    const Case cases[] = {
        {TransformDirection::Lock, "20261210-12345678-M-01-ABCDEFG.TXT"},
        {TransformDirection::Lock, "20261210-12345678-N-01-ABCDEFG.TXT"},
        {TransformDirection::Lock, "20261210-12345678-Q-01-ABCDEFG.TXT"},
        {TransformDirection::Unlock, "20261210-12345678-M-01-ABCDEFG.TXT"},
        {TransformDirection::Lock, "20261210-12345678-X-01-ZZZZZZZ.TXT"},
        {TransformDirection::Unlock, "20261210-12345678-S-01-ZZZZZZZ.TXT"},
        {TransformDirection::Lock, "20261210-12345678-01.TXT"},
        {TransformDirection::Lock, "20261210-123456789012-01.TXT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = Read(source);
        // Names ending in ZZZZZZZ keep each written source from landing on the fixture's own two
        // files.
        fs::path path = dir.Write(c.name, bytes);
        TransformResult r = TransformDataFile(c.direction, path, FileLayout::Packed);
        // Every refused name gives kTransformTargetNotCreated and leaves the target name empty.
        EXPECT_EQ(r.code, kTransformTargetNotCreated);
        EXPECT_TRUE(r.targetName.empty());
        EXPECT_EQ(Read(path), bytes) << "the source is never written";
        // Each source is removed so that the final folder check sees only the fixture's files.
        fs::remove(path);
    }
    EXPECT_EQ(Read(source), Join(MakeHeader(), Records(3), ""));
    ExpectNothingChanged();
}

TEST(TransformTargetName, SwapsTheTypeLetterOnly) {
    struct Case {
        TransformDirection direction;
        const char* name;
        const char* target;
    };
    const Case cases[] = {
        {TransformDirection::Lock, kPlainS, kLockedX},
        {TransformDirection::Lock, kPlainC, kLockedY},
        {TransformDirection::Lock, kPlain38, kLocked38},
        {TransformDirection::Lock, "20261210-12345678-s-01-ABCDEFG.TXT", kLockedX},
        {TransformDirection::Lock, "20261210-abcdefgh-s-01-abcdefg.txt",
         "20261210-abcdefgh-X-01-abcdefg.txt"},
        {TransformDirection::Unlock, kLockedX, kPlainS},
        {TransformDirection::Unlock, "20261210_123456789_y_02_ABCDEFG.TXT", kPlainC},
        {TransformDirection::Lock, kLockedX, ""},
        {TransformDirection::Unlock, kPlainS, ""},
        {TransformDirection::Lock, "20261210-12345678-N-01-ABCDEFG.TXT", ""},
        {TransformDirection::Lock, "20261210-12345678-01.TXT", ""},
        {TransformDirection::Lock, "20261210-12345678-S-01-ABCDEFG.DAT", ""},
    };
    // A lower-case plain letter gives an upper-case locked one, and the rest of the name keeps its
    // case. A name already in the target form, a letter with no counterpart, a name without a type
    // letter, and a .DAT extension all give an empty name.
    for (const Case& c : cases)
        EXPECT_EQ(TransformTargetName(c.direction, c.name), c.target) << c.name;
}

TEST(LockMenuFor, OnlyTheOpenedFileAndOnlyWithACounterpart) {
    struct Case {
        const char* focused;
        const char* opened;
        bool lock, unlock;
    };
    const Case cases[] = {
        {"20261210-12345678-S-01-ABCDEFG", kPlainS, true, false},
        {"20261210_123456789_C_02_ABCDEFG", kPlainC, true, false},
        {"20261210-123456789012-S-03-ABCDEFG", kPlain38, true, false},
        {"20261210-12345678-X-01-ABCDEFG", kLockedX, false, true},
        {"20261210_123456789_Y_02_ABCDEFG", kLockedY, false, true},
        // Another row than the file opened last.
        {"20261210-12345678-S-01-ABCDEFG", kLockedX, false, false},
        {"20261210-12345678-S-01-ABCDEFG", "", false, false},
        // The comparison is exact.
        {"20261210-12345678-S-01-ABCDEFG", "20261210-12345678-s-01-ABCDEFG.TXT", false, false},
        // No type letter.
        {"20261210-12345678-01", "20261210-12345678-01.TXT", false, false},
        {"20261210-123456789012-01", "20261210-123456789012-01.TXT", false, false},
        // Locked letters without a counterpart: neither command.
        {"20261210-12345678-M-01-ABCDEFG", "20261210-12345678-M-01-ABCDEFG.TXT", false, false},
        {"20261210-12345678-N-01-ABCDEFG", "20261210-12345678-N-01-ABCDEFG.TXT", false, false},
    };
    // Lock is offered only for a plain letter and unlock only for a locked one, and only when the
    // focused name exactly matches the opened file's name without .TXT, case included. For
    // example, a focused S row with kLockedX opened gets neither command.
    for (const Case& c : cases) {
        LockMenu m = LockMenuFor(c.focused, c.opened);
        EXPECT_EQ(m.lock, c.lock) << c.focused << " / " << c.opened;
        EXPECT_EQ(m.unlock, c.unlock) << c.focused << " / " << c.opened;
    }
}

}  // namespace
}  // namespace ondavia
