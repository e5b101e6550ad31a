/*
 * Tests loading a recording from raw bytes. The test builders assemble a header and records as a
 * line-broken text file or a packed file, and the Options helper turns a file name and mode into
 * LoadOptions. LoadRecordingBytes then fills a Recording, and the assertions check its rows, its
 * gap-filled table, its start and end labels, its header texts and its fuel total. Failure cases
 * check which LoadError is returned and the record index where loading stopped. Each test builds
 * its own bytes and Recording, so no state is shared between tests.
 */
#include <gtest/gtest.h>

#include "core/common/cp949.hpp"
#include "core/data/filename.hpp"
#include "core/data/recording.hpp"
#include "tests/support/builders.hpp"

namespace ondavia {
namespace {

using test::MakeHeader;
using test::MakeRecord;
using test::RecordFields;

// The two names differ only in the letter after the second dash; the locked test derives its key
// from kLocked through LockKey.
constexpr const char* kPlain = "20261210-12345678-S-01-ABCDEFG.TXT";
constexpr const char* kLocked = "20261210-12345678-X-01-ABCDEFG.TXT";

// The pivot year is fixed at 2026 so two-digit years in the test dates always read against the
// same pivot. These tests pass mode 2 for text files, 0 for packed files and 1 for the extended
// text file.
LoadOptions Options(const char* name, int mode, bool hundredths = false, bool locked = false) {
    LoadOptions o;
    o.upperName = name;
    o.fileMode = LayoutFromMode(mode);
    o.hundredths = hundredths;
    o.locked = locked;
    o.pivotYear = 2026;
    return o;
}

// Only the time is set; every other field keeps the builder's default.
RecordFields At(const char* time) {
    RecordFields f;
    f.time = time;
    return f;
}

TEST(HeaderTexts, DisplayRules) {
    test::HeaderFields f;
    // Text up to the last '#' is dropped and the rest is trimmed of spaces, so this model shows as
    // "ON-T100".
    f.model = "A#B#  ON-T100 ";
    f.carKind = "21";
    f.carNo = "#12가3456";
    f.driverNo = "no hash here";
    std::string header = MakeHeader(f);
    // The plate is cp949 in the file: rebuild the header with its bytes.
    auto plate = *Utf8ToCp949("#서울12가3456");
    // Taking exactly 12 bytes keeps the header length unchanged. '#' is 1 byte, 서울 is 4, "12" is
    // 2, 가 is 2 and "345" is 3, which makes 12, so the final 6 is cut off.
    header.replace(39, 12, plate.substr(0, 12));
    HeaderTexts t = HeaderDisplayTexts(header);
    EXPECT_EQ(t.model, "ON-T100");
    EXPECT_EQ(t.carBody, "KMHEM41APXA123456");
    EXPECT_EQ(t.carKind, "21 - 일반택시");
    EXPECT_EQ(t.carNo, "서울12가345");  // cut at the field's 12th byte
    EXPECT_EQ(t.businessNo, "123-45-67890");
    EXPECT_EQ(t.driverNo, "no hash here");

    struct Kind {
        const char* code;
        const char* shown;
    } kinds[] = {{"21", "21 - 일반택시"}, {"22", "22 - 개인택시"}, {"31", "31"}, {"  ", "  "}};
    for (const Kind& k : kinds) {
        f.carKind = k.code;
        EXPECT_EQ(HeaderDisplayTexts(MakeHeader(f)).carKind, k.shown);
    }
}

TEST(LoadRecording, TextFileWithGapsAndLabels) {
    std::string file =
        test::TextFile(MakeHeader(), {MakeRecord(At("095959")), MakeRecord(At("100003"))});
    Recording r;
    LoadResult res = LoadRecordingBytes(file, Options(kPlain, 2), r);
    ASSERT_TRUE(res.ok()) << DescribeLoadError(res);
    // The two records are 4 seconds apart, so rows keeps the 2 parsed records while the table
    // gains 3 filler entries, giving 5.
    EXPECT_EQ(r.rows.size(), 2u);
    EXPECT_EQ(r.table.Count(), 5);
    EXPECT_EQ(r.startText, "26-12-10 09:59:59");
    EXPECT_EQ(r.endText, "26-12-10 10:00:03");
    EXPECT_EQ(r.header.model, "ON-T100");
    EXPECT_EQ(r.fuelTotal, 0);
    // The bound allows 250 bytes for each of the 2 rows and 5 table entries.
    EXPECT_LE(r.MemoryBytes(), sizeof(Recording) + 7 * 250);
}

TEST(LoadRecording, GapRecordsStopAtTheLoadsBound) {
    // 09:59:59 to 10:00:03 misses three seconds: a gap that would pass the
    // bound is not filled at all.
    const std::string file =
        test::TextFile(MakeHeader(), {MakeRecord(At("095959")), MakeRecord(At("100003"))});
    // The gap needs 3 filler records. Any bound below 3, negative and zero included, leaves the
    // table at 2 entries, while 3 or more fills it to 5.
    for (const auto& [bound, count] : {std::pair{-5, 2}, {0, 2}, {2, 2}, {3, 5}, {100, 5}}) {
        LoadOptions o = Options(kPlain, 2);
        o.maxGapRecords = bound;
        Recording r;
        ASSERT_TRUE(LoadRecordingBytes(file, o, r).ok());
        EXPECT_EQ(r.table.Count(), count) << bound;
    }
}

TEST(LoadRecording, ExtendedFileSumsFuel) {
    RecordFields a = At("100000"), b = At("100001");
    a.extended = b.extended = true;
    a.fuel = "00000A";
    b.fuel = "000014";
    Recording r;
    ASSERT_TRUE(LoadRecordingBytes(test::TextFile(MakeHeader(), {MakeRecord(a), MakeRecord(b)}),
                                   Options(kPlain, 1), r)
                    .ok());
    // The fuel fields read as hexadecimal: 0x0A is 10 and 0x14 is 20, which sum to 30.
    EXPECT_EQ(r.fuelTotal, 30);
    EXPECT_EQ(r.rows[1].Gear(), "D3");
}

TEST(LoadRecording, LockedFileIsUnscrambledWithTheKeyOfItsName) {
    std::string plain =
        test::PackedFile(MakeHeader(), {MakeRecord(At("100000")), MakeRecord(At("100001"))});
    // The whole packed file is XORed with the single byte that LockKey derives from the name.
    std::string locked = test::Xor(plain, LockKey(kLocked));
    Recording r;
    ASSERT_TRUE(LoadRecordingBytes(locked, Options(kLocked, 0, false, true), r).ok());
    EXPECT_EQ(r.rows.size(), 2u);
    EXPECT_EQ(r.header.carBody, "KMHEM41APXA123456");
    EXPECT_TRUE(r.locked);
    // The wrong key gives unreadable numbers, which fail the load.
    std::string wrong = test::Xor(plain, static_cast<unsigned char>(LockKey(kLocked) ^ 0x55));
    EXPECT_EQ(LoadRecordingBytes(wrong, Options(kLocked, 0, false, true), r).error,
              LoadError::BadNumber);
}

TEST(LoadRecording, Failures) {
    const std::string h = MakeHeader();
    const std::string rec = MakeRecord();
    RecordFields bad;
    bad.speed = "x";
    struct Case {
        const char* what;
        std::string bytes;
        int mode;
        LoadError error;
        size_t index;
    } cases[] = {
        {"short header", h.substr(0, 60), 2, LoadError::ShortHeader, 0},
        {"header only", h + "\r\n", 2, LoadError::NoRecords, 0},
        {"empty last line ends text files", h + "\r\n" + rec + "\r\n\r\n", 2, LoadError::None, 0},
        {"empty line right after the header", h + "\r\n\r\n", 2, LoadError::ShortRecord, 0},
        {"other trailing fragment", h + "\r\n" + rec + "\r\n" + "12", 2, LoadError::ShortRecord, 1},
        {"last line without break", h + "\r\n" + rec + "\r\n" + rec, 2, LoadError::ShortRecord, 1},
        {"fragment in a packed file", h + rec + "\r\n", 0, LoadError::ShortRecord, 1},
        {"unreadable number", h + rec + MakeRecord(bad), 0, LoadError::BadNumber, 1},
    };
    // A fresh Recording is used for each case. recordIndex is compared only when the load fails,
    // so the successful case's index of 0 is never checked.
    for (const auto& c : cases) {
        Recording r;
        LoadResult res = LoadRecordingBytes(c.bytes, Options(kPlain, c.mode), r);
        EXPECT_EQ(res.error, c.error) << c.what;
        if (!res.ok()) {
            EXPECT_EQ(res.recordIndex, c.index) << c.what;
        }
    }
    Recording r;
    EXPECT_EQ(LoadRecording("/does/not/exist.TXT", Options(kPlain, 2), r).error,
              LoadError::OpenFailed);
}

TEST(LoadRecording, StartLabelFixesTheGpsWeekButRowsKeepTheStoredDate) {
    RecordFields a = At("120000"), b = At("120001");
    a.date = b.date = "040820";
    Recording r;
    ASSERT_TRUE(LoadRecordingBytes(test::PackedFile(MakeHeader(), {MakeRecord(a), MakeRecord(b)}),
                                   Options(kPlain, 0), r)
                    .ok());
    // The start label and the rows share the stored date here; only the second date below is
    // moved.
    EXPECT_EQ(r.startText, "04-08-20 12:00:00");  // 2004-08-20 12:00 is past the fixed range

    a.date = b.date = "990822";
    ASSERT_TRUE(LoadRecordingBytes(test::PackedFile(MakeHeader(), {MakeRecord(a), MakeRecord(b)}),
                                   Options(kPlain, 0), r)
                    .ok());
    EXPECT_EQ(r.startText, "19-04-07 12:00:00");  // 1024 weeks later
    // Only startText is shifted, while the row and table entry 0 keep the stored 99-08-22.
    EXPECT_EQ(r.rows[0].DateTimeText(), "99-08-22 12:00:00");
    EXPECT_EQ(r.table.Item(0).InfoDateTime.View(), "99-08-22 12:00:00");
}

TEST(LoadRecording, UnreadableStampStillLoads) {
    RecordFields a = At("100000"), b = At("100005"), c = At("100006");
    b.date = "261310";
    c.date = "2613__";
    Recording r;
    ASSERT_TRUE(LoadRecordingBytes(
                    test::PackedFile(MakeHeader(), {MakeRecord(a), MakeRecord(b), MakeRecord(c)}),
                    Options(kPlain, 0), r)
                    .ok());
    // Records a and b are five seconds apart, yet no filler entries appear, so no gap is filled
    // around an unreadable stamp.
    EXPECT_EQ(r.table.Count(), 3);
    EXPECT_EQ(r.endText, "26-13-__ 10:00:06");  // shown as stored
}

TEST(LoadRecording, HundredthsData) {
    RecordFields a = At("100000"), b = At("100000");
    a.hundredths = "00";
    b.hundredths = "01";
    Recording r;
    ASSERT_TRUE(LoadRecordingBytes(test::TextFile(MakeHeader(), {MakeRecord(a), MakeRecord(b)}),
                                   Options("20261210-12345678-C-01-ABCDEFG.TXT", 2, true), r)
                    .ok());
    EXPECT_EQ(r.table.Count(), 2);
    // Two records in the same second, 0.01 apart, produce no filler, and the table time keeps the
    // hundredths.
    EXPECT_EQ(r.table.Item(1).InfoTime.View(), "10:00:00.01");
    EXPECT_EQ(r.rows[1].TimeText(), "10:00:00.01");
    // The start label drops the hundredths that the row and table show.
    EXPECT_EQ(r.startText, "26-12-10 10:00:00");
}

}  // namespace
}  // namespace ondavia
