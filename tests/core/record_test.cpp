/*
 * Tests how record lines become table rows and tables. ParseRow turns one line into a GridRow
 * under a ParseContext of layout and hundredths. AddRecords then appends that row to a TDTG_CLASS
 * together with gap records for skipped seconds, carrying a GapState across calls so that the
 * filling for one file stays within one day's worth. Sort orders the table by time key, keeping
 * file order among equal keys, before FindRecord and Lookup search it. Other tests check that
 * GridRows keeps rows exactly, that tables built by AddRecords sort and search like tables built
 * through Add, and that chart fields match whole records.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "core/data/record.hpp"
#include "tests/support/builders.hpp"

namespace ondavia {
namespace {

using test::ClockText;
using test::MakeRecord;
using test::RecordFields;

constexpr int kPivot = 2026;

// Fails the test when ParseRow rejects the line but still returns a default row, so the caller's
// checks carry on.
GridRow Parse(const RecordFields& f, ParseContext ctx = {}) {
    auto row = ParseRow(MakeRecord(f), ctx);
    EXPECT_TRUE(row);
    return row ? *row : GridRow{};
}

TEST(ParseRow, ReadsEveryColumn) {
    RecordFields f;
    f.extended = true;
    f.brake = "1";
    // The extended layout is what fills Gear, Autonomous, Accel and Steer from the line; under
    // plain Lines, Gear stays empty, as checked below.
    GridRow r = Parse(f, {FileLayout::ExtendedLines, false});
    EXPECT_EQ(r.DateTimeText(), "26-12-10 10:00:00");
    EXPECT_EQ(r.TimeText(), "10:00:00");
    EXPECT_EQ(r.speed, 50);
    EXPECT_EQ(r.rpm, 1500);
    EXPECT_TRUE(r.brakeOn);
    EXPECT_EQ(r.km, 10);
    EXPECT_EQ(r.totKm, 12345);
    EXPECT_DOUBLE_EQ(r.gpsX, 126.978012);
    EXPECT_DOUBLE_EQ(r.gpsY, 37.566535);
    EXPECT_EQ(r.azimuth, 90);
    EXPECT_DOUBLE_EQ(r.gx, 1.5);
    EXPECT_DOUBLE_EQ(r.gy, -0.2);
    EXPECT_EQ(r.state, 0);
    EXPECT_EQ(r.Gear(), "D3");
    EXPECT_EQ(r.fuel, 10);
    EXPECT_EQ(r.Autonomous(), "00");
    EXPECT_EQ(r.Accel(), "0035");
    EXPECT_EQ(r.Steer(), "+012");

    // With hundredths set, both time texts gain the two fraction digits.
    f.hundredths = "37";
    GridRow h = Parse(f, {FileLayout::Lines, true});
    EXPECT_EQ(h.TimeText(), "10:00:00.37");
    EXPECT_EQ(h.DateTimeText(), "26-12-10 10:00:00.37");
    EXPECT_EQ(h.Gear(), "");  // not an extended file
}

TEST(ParseRow, AlternativeLongitudeForm) {
    RecordFields alt;  // brake digit moved into position 34
    alt.brake = "0";
    // A longitude of this shape reads as 127.12345 with five decimals, and brakeOn is then true
    // although the brake field holds "0".
    alt.lon = "112712345";
    GridRow a = Parse(alt);
    EXPECT_DOUBLE_EQ(a.gpsX, 127.12345);
    EXPECT_TRUE(a.brakeOn);  // from position 34

    RecordFields normal;
    normal.brake = "1";
    // The usual form reads nine digits as 127.123456, with six decimals.
    normal.lon = "127123456";
    GridRow n = Parse(normal);
    EXPECT_DOUBLE_EQ(n.gpsX, 127.123456);
    EXPECT_TRUE(n.brakeOn);

    RecordFields zero;  // a GPS fault: 0 stays 0 and the brake stays at 33
    zero.lon = "000000000";
    zero.brake = "1";
    GridRow z = Parse(zero);
    EXPECT_EQ(z.gpsX, 0);
    EXPECT_TRUE(z.brakeOn);

    RecordFields outside;  // 35-42 read as 133.00000: out of range, kept as is
    outside.lon = "013300000";
    // The usual six-decimal reading gives 13.3.
    EXPECT_DOUBLE_EQ(Parse(outside).gpsX, 13.3);
}

TEST(ParseRow, UnreadableNumbers) {
    struct Case {
        const char* what;
        RecordFields f;
        bool ok;
    } cases[] = {
        {"blank distance counts as 0",
         [] {
             RecordFields f;
             f.km = "    ";
             f.totKm = "ab";
             return f;
         }(),
         true},
        {"speed",
         [] {
             RecordFields f;
             f.speed = "5x0";
             return f;
         }(),
         false},
        {"rpm",
         [] {
             RecordFields f;
             f.rpm = "    ";
             return f;
         }(),
         false},
        {"latitude",
         [] {
             RecordFields f;
             f.lat = "03756653x";
             return f;
         }(),
         false},
        {"gx",
         [] {
             RecordFields f;
             f.gx = "+1,500";
             return f;
         }(),
         false},
        {"gy",
         [] {
             RecordFields f;
             f.gy = "      ";
             return f;
         }(),
         false},
        {"state",
         [] {
             RecordFields f;
             f.state = "1 ";
             return f;
         }(),
         false},
        {"alternative form unreadable",
         [] {
             RecordFields f;
             f.lon = "1127123x5";
             return f;
         }(),
         false},
        {"fuel not hex",
         [] {
             RecordFields f;
             f.extended = true;
             f.fuel = "00 00A";
             return f;
         }(),
         false},
    };
    // Only the blank or letter-filled distances pass. Every other field listed rejects the whole
    // line when it holds a blank, a letter, a comma or, for fuel, a non-hex digit. Extended cases
    // are parsed under ExtendedLines.
    for (const auto& c : cases) {
        ParseContext ctx{c.f.extended ? FileLayout::ExtendedLines : FileLayout::Lines, false};
        EXPECT_EQ(ParseRow(MakeRecord(c.f), ctx).has_value(), c.ok) << c.what;
    }
    // A blank distance not only passes but reads as 0.
    EXPECT_EQ(Parse([] {
                  RecordFields f;
                  f.km = "    ";
                  return f;
              }())
                  .km,
              0);
}

// Adds one record per clock value and returns the table.
TDTG_CLASS Build(const std::vector<int>& seconds, bool hundredths = false) {
    TDTG_CLASS table;
    GapState gap;
    ParseContext ctx{FileLayout::Lines, hundredths};
    int km = 0;
    for (int s : seconds) {
        RecordFields f;
        // Seconds of 86'400 or more wrap to a clock time on the next day, 261211.
        f.time = ClockText(s % 86400);
        if (s >= 86400) f.date = "261211";
        // Distances count up from 10 in file order ("0010", "0011" and so on), so a record's Km
        // shows where it came from after sorting or gap filling.
        f.km = "00" + std::to_string(10 + km++);
        std::string line = MakeRecord(f);
        auto row = ParseRow(line, ctx);
        EXPECT_TRUE(row && table.AddRecords(*row, line, ctx, gap, kPivot));
    }
    // Records past midnight arrive out of key order, so the table is sorted before callers read
    // items by index.
    table.Sort();
    return table;
}

TEST(RecordTable, FillsGapsInOneSecondData) {
    // From 10:00:00 to 10:00:04 three seconds are missing, giving five records.
    TDTG_CLASS t = Build({36000, 36004});
    ASSERT_EQ(t.Count(), 5);
    for (int i = 0; i < 5; ++i) {
        const TDTG_RECORD& r = t.Item(i);
        EXPECT_EQ(r.InfoTime.View(), "10:00:0" + std::to_string(i));
        EXPECT_EQ(r.InfoDateTime.View(), "26-12-10 10:00:0" + std::to_string(i));
        bool inserted = i >= 1 && i <= 3;
        // Gap records are marked by Engine 0.2 and hold zero speed, rpm and position, while real
        // records hold Engine 1.0.
        EXPECT_DOUBLE_EQ(r.Engine, inserted ? 0.2 : 1.0);
        EXPECT_EQ(r.Speed, inserted ? 0 : 50);
        EXPECT_EQ(r.RPM, inserted ? 0 : 1500);
        EXPECT_EQ(r.GpsX, inserted ? 0 : 126.978012);
        EXPECT_EQ(r.Km, i == 0 ? 10 : 11);  // gap records copy the second record's distances
    }
    EXPECT_EQ(Build({36000, 36001, 36001, 36002}).Count(), 4);  // same second twice: both kept
    EXPECT_EQ(Build({36000, 36001}).Count(), 2);
    EXPECT_EQ(Build({36002, 36000}).Count(), 2);  // a step back fills nothing
}

TEST(RecordTable, GapRecordsOfAFileStopAtOneDaysWorth) {
    const int day = 86'400, ten = 36'000;
    struct Case {
        const char* what;
        std::vector<int> seconds;
        int gapRecords;
    } cases[] = {
        {"a day forward and back, over and over: only the first jump is filled",
         {ten, ten + day, ten + 1, ten + 1 + day, ten + 2, ten + 2 + day, ten + 3},
         day - 1},
        {"two gaps of half a day fill exactly a day", {0, 43'201, 86'402}, day},
        {"a large gap leaves room for small ones only", {0, 86'000, 86'500, 86'503}, 85'999 + 2},
    };
    // Traced: in the first case the jump from ten to ten + day fills 86'399 and leaves one second
    // of budget, too little for any later jump, while steps back fill nothing. In the third case,
    // 0 to 86'000 fills 85'999; the 499 missing before 86'500 exceed the 401 left and are skipped
    // whole; the 2 before 86'503 fit.
    for (const Case& c : cases) {
        TDTG_CLASS t = Build(c.seconds);
        EXPECT_EQ(t.Count(), static_cast<int>(c.seconds.size()) + c.gapRecords) << c.what;
    }
}

TEST(RecordTable, NeverFillsHundredthsData) {
    TDTG_CLASS t;
    GapState gap;
    ParseContext ctx{FileLayout::Lines, true};
    // The two records are five minutes apart, yet with hundredths the table keeps just the two.
    for (const char* time : {"100000", "100500"}) {
        RecordFields f;
        f.time = time;
        f.hundredths = "50";
        std::string line = MakeRecord(f);
        auto row = ParseRow(line, ctx);
        ASSERT_TRUE(row && t.AddRecords(*row, line, ctx, gap, kPivot));
    }
    ASSERT_EQ(t.Count(), 2);
    EXPECT_EQ(t.Item(0).InfoTime.View(), "10:00:00.50");
    // InfoDateTime carries the fraction to three digits where InfoTime shows two.
    EXPECT_EQ(t.Item(0).InfoDateTime.View(), "26-12-10 10:00:00.500");
}

TEST(RecordTable, MidnightSortsByKeyAndGapsCrossIt) {
    TDTG_CLASS t = Build({86398, 86401});  // 23:59:58, then 00:00:01 next day
    ASSERT_EQ(t.Count(), 4);
    // Keys are clock times without the date, so the next day's records sort first.
    EXPECT_EQ(t.Item(0).InfoTime.View(), "00:00:00");
    EXPECT_EQ(t.Item(0).InfoDateTime.View(), "26-12-11 00:00:00");
    EXPECT_EQ(t.Item(1).InfoTime.View(), "00:00:01");
    EXPECT_EQ(t.Item(2).InfoTime.View(), "23:59:58");
    EXPECT_EQ(t.Item(3).InfoTime.View(), "23:59:59");
}

TEST(RecordTable, UnreadableStampBreaksTheChainInsteadOfFillingFromDayZero) {
    TDTG_CLASS t;
    GapState gap;
    ParseContext ctx{FileLayout::Lines, false};
    auto add = [&](const char* date, const char* time) {
        RecordFields f;
        f.date = date;
        f.time = time;
        std::string line = MakeRecord(f);
        auto row = ParseRow(line, ctx);
        ASSERT_TRUE(row && t.AddRecords(*row, line, ctx, gap, kPivot));
    };
    add("261210", "100000");
    // The month-13 stamp cannot be read as a date, so the record is kept but is not a point to
    // fill from; 10:00:10 therefore gets no gap records.
    add("261310", "100005");  // month 13
    add("261210", "100010");
    EXPECT_EQ(t.Count(), 3);
    add("261210", "100013");  // the chain resumes from the last good record
    // The gap from 10:00:10 to 10:00:13 adds two records, for 10:00:11 and 10:00:12.
    EXPECT_EQ(t.Count(), 6);
    add("271210", "100013");  // a year later: too long to fill
    EXPECT_EQ(t.Count(), 7);
}

TEST(RecordTable, GxAndGyInGTruncatedTowardZero) {
    struct Case {
        const char* stored;
        double g;
    } cases[] = {{"+14.70", 1.49}, {"-14.70", -1.49}, {"+00.03", 0.0},  {"-00.03", 0.0},
                 {"+11.77", 1.20}, {"+04.91", 0.50},  {"-98.07", -10.0}};
    // Stored values shrink on the way into Gx and Gy, for example +14.70 to 1.49 and -14.70 to
    // -1.49, cut toward zero rather than rounded, and tiny values end as zero.
    for (const Case& c : cases) {
        RecordFields f;
        f.gx = c.stored;
        f.gy = c.stored;
        TDTG_CLASS t;
        GapState gap;
        std::string line = MakeRecord(f);
        auto row = ParseRow(line, {});
        ASSERT_TRUE(row && t.AddRecords(*row, line, {}, gap, kPivot));
        EXPECT_DOUBLE_EQ(t.Item(0).Gx, c.g) << c.stored;
        EXPECT_DOUBLE_EQ(t.Item(0).Gy, c.g) << c.stored;
        // A negative value that truncates to zero must not leave a minus zero.
        EXPECT_FALSE(std::signbit(t.Item(0).Gx) && t.Item(0).Gx == 0) << c.stored;
    }
}

TEST(RecordTable, BrakeDigitMustBeADigit) {
    RecordFields f;
    f.brake = "Y";
    std::string line = MakeRecord(f);
    auto row = ParseRow(line, {});
    ASSERT_TRUE(row);
    TDTG_CLASS t;
    GapState gap;
    // A brake byte that is not a digit passes ParseRow but makes AddRecords refuse the record.
    EXPECT_FALSE(t.AddRecords(*row, line, {}, gap, kPivot));
    f.brake = "7";
    line = MakeRecord(f);
    row = ParseRow(line, {});
    ASSERT_TRUE(t.AddRecords(*row, line, {}, gap, kPivot));
    // The digit is stored as it stands in Brake, while the row's brakeOn is false for 7.
    EXPECT_EQ(t.Item(0).Brake, 7);
    EXPECT_FALSE(row->brakeOn);
}

TEST(RecordTable, FindRecord) {
    // The gaps after 36000 and after 36003 are both filled, so the table holds every second from
    // 10:00:00 to 10:00:10 and 10:00:05 sits at index 5.
    const TDTG_CLASS t = Build({36000, 36003, 36010});
    int i = t.FindRecord("10:00:02");
    ASSERT_GE(i, 0);
    EXPECT_EQ(t.Item(i).InfoTime.View(), "10:00:02");
    EXPECT_EQ(t.FindRecord("10:00:05"), 5);
    EXPECT_EQ(t.Lookup("10:00:05")->InfoTime.View(), "10:00:05");
    // Misses, keys of another shape included.
    for (const char* key : {"09:59:59", "", "10:00:05.00", "10-00-05", "10:00:0", "10:00:05 "})
        EXPECT_EQ(t.FindRecord(key), -1) << key;
    EXPECT_FALSE(t.Lookup("09:59:59"));
    // Only the copy is cleared, and a cleared table finds nothing.
    TDTG_CLASS cleared = t;
    cleared.Clear();
    EXPECT_EQ(cleared.Count(), 0);
    EXPECT_EQ(cleared.FindRecord("10:00:05"), -1);
}

}  // namespace
}  // namespace ondavia

namespace ondavia {
namespace {

// Every field of a row kept compactly comes back as parsed, bit for bit
// (a minus zero keeps its sign).
void ExpectSameRow(const GridRow& want, const GridRow& got, const std::string& what) {
    // Doubles are compared by their bytes, so 0.0 and -0.0 differ and a change in the last bit
    // shows.
    auto same = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    // The first 14 characters of stamp are compared raw, because they may hold bytes that are not
    // digits.
    EXPECT_EQ(std::string_view(want.stamp, 14), std::string_view(got.stamp, 14)) << what;
    EXPECT_EQ(want.DateTimeText(), got.DateTimeText()) << what;
    EXPECT_EQ(want.brakeOn, got.brakeOn) << what;
    EXPECT_EQ(want.extended, got.extended) << what;
    EXPECT_EQ(want.hundredths, got.hundredths) << what;
    EXPECT_EQ(want.speed, got.speed) << what;
    EXPECT_EQ(want.rpm, got.rpm) << what;
    EXPECT_EQ(want.km, got.km) << what;
    EXPECT_EQ(want.totKm, got.totKm) << what;
    EXPECT_EQ(want.azimuth, got.azimuth) << what;
    EXPECT_EQ(want.state, got.state) << what;
    EXPECT_TRUE(same(want.gpsX, got.gpsX)) << what << " " << want.gpsX << " " << got.gpsX;
    EXPECT_TRUE(same(want.gpsY, got.gpsY)) << what;
    EXPECT_TRUE(same(want.gx, got.gx)) << what << " " << want.gx << " " << got.gx;
    EXPECT_TRUE(same(want.gy, got.gy)) << what;
    EXPECT_EQ(want.fuel, got.fuel) << what;
    EXPECT_EQ(want.Gear(), got.Gear()) << what;
    EXPECT_EQ(want.Autonomous(), got.Autonomous()) << what;
    EXPECT_EQ(want.Accel(), got.Accel()) << what;
    EXPECT_EQ(want.Steer(), got.Steer()) << what;
}

TEST(GridRows, KeepEveryValueExactly) {
    struct Case {
        const char* what;
        RecordFields f;
    };
    auto with = [](auto change) {
        RecordFields f;
        change(f);
        return f;
    };
    const Case cases[] = {
        // First: the extended fields of later rows line up with their rows.
        {"extended", with([](RecordFields& f) { f.extended = true, f.fuel = "FFFFFF"; })},
        {"usual", {}},
        {"minus zero", with([](RecordFields& f) { f.gx = "-00.00", f.gy = "-0.000"; })},
        {"four decimals", with([](RecordFields& f) { f.gx = "1.2345"; })},
        {"exponent", with([](RecordFields& f) { f.gx = " 1e+02", f.gy = "-5E-03"; })},
        {"large acceleration", with([](RecordFields& f) { f.gx = "999999"; })},
        {"negative integers", with([](RecordFields& f) {
             f.km = "-999", f.speed = "-99", f.rpm = "-999", f.azimuth = "-99", f.state = "-9";
             f.totKm = "-999999";
         })},
        {"widest numbers", with([](RecordFields& f) {
             f.km = "9999", f.totKm = "9999999", f.speed = "999", f.rpm = "9999";
             f.lon = "999999999", f.lat = "999999999", f.state = "99";
         })},
        {"alternative longitude",
         with([](RecordFields& f) { f.lon = "112712345", f.brake = "0"; })},
        {"blanks and signs", with([](RecordFields& f) { f.speed = " +5", f.lat = "  -000001"; })},
        {"stamp not a date", with([](RecordFields& f) { f.date = "2_1210", f.time = "1a0000"; })},
    };
    GridRows rows;
    std::vector<GridRow> want;
    for (const Case& c : cases) {
        // Only the "usual" case is parsed with hundredths on, so rows with and without a fraction
        // share one GridRows.
        const ParseContext ctx{c.f.extended ? FileLayout::ExtendedLines : FileLayout::Lines,
                               std::string_view(c.what) == "usual"};
        auto row = ParseRow(MakeRecord(c.f), ctx);
        ASSERT_TRUE(row) << c.what;
        rows.push_back(*row);
        want.push_back(*row);
    }
    // Values no record line holds are kept whole.
    GridRow wide = want[1];
    wide.speed = 100'000;
    wide.gpsX = 0.1 + 0.2;
    // A fuel of 2^40 and a speed of 100'000 are wider than any record field, and 0.1 + 0.2 has no
    // short decimal form.
    wide.fuel = std::int64_t{1} << 40;
    rows.push_back(wide);
    want.push_back(wide);
    ASSERT_EQ(rows.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i)
        ExpectSameRow(want[i], rows[i], i < std::size(cases) ? cases[i].what : "wide");

    // Copies share the rows until one is changed.
    GridRows copy = rows;
    // Adding to the copy must leave the original's size as it was.
    copy.push_back(want[1]);
    EXPECT_EQ(rows.size(), want.size());
    EXPECT_EQ(copy.size(), want.size() + 1);
    ExpectSameRow(want.back(), copy[want.size() - 1], "copy");
}

TEST(RecordTable, RunsOfSecondsThenGaps) {
    struct Case {
        std::vector<int> seconds;
        int count;
    } cases[] = {
        {{36000, 36001, 36002, 36003, 36006}, 7},  // a gap after a run of seconds
        {{36058, 36059, 36060, 36061, 36063}, 6},  // over a minute's end, then a gap
        {{36059, 36059, 36060, 36062}, 5},         // the same second twice
        {{3599, 3600, 3602}, 4},                   // over an hour's end
        {{86398, 86399, 86400, 86402}, 5},         // over midnight
        {{36010, 36011, 36005, 36006, 36009}, 7},  // back in time, then a gap
    };
    // Each count is the records plus the missing seconds; in the last case the clock steps back
    // from 36011 to 36005, then 36007 and 36008 are filled, giving 5 + 2.
    for (const Case& c : cases) {
        TDTG_CLASS t = Build(c.seconds);
        EXPECT_EQ(t.Count(), c.count) << c.seconds.front();
    }
    TDTG_CLASS t = Build({36058, 36059, 36060, 36061, 36063});
    // Item 4 is the one gap record, for 36062, and takes Km 14 from 36063, the fifth record.
    EXPECT_EQ(t.Item(4).InfoDateTime.View(), "26-12-10 10:01:02");
    EXPECT_DOUBLE_EQ(t.Item(4).Engine, 0.2);
    EXPECT_EQ(t.Item(4).Km, 14);  // from the record after the gap
}

TEST(RecordTable, EqualKeysKeepFileOrderWhenSorted) {
    // Past midnight the table is out of order and is sorted; records with
    // the same key stay in file order (their distances tell them apart).
    TDTG_CLASS t = Build({86399, 86399, 86400, 86400, 86401});
    ASSERT_EQ(t.Count(), 5);
    // Sorted, the two 00:00:00 records (Km 12 and 13) come first, then 00:00:01 (14), then the two
    // 23:59:59 records (10 and 11).
    const char* keys[] = {"00:00:00", "00:00:00", "00:00:01", "23:59:59", "23:59:59"};
    const int km[] = {12, 13, 14, 10, 11};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(t.Item(i).InfoTime.View(), keys[i]) << i;
        EXPECT_EQ(t.Item(i).Km, km[i]) << i;
    }
    EXPECT_EQ(t.FindRecord("00:00:01"), 2);
    EXPECT_EQ(t.Lookup("00:00:01")->Km, 14);
}

}  // namespace
}  // namespace ondavia

namespace ondavia {
namespace {

// Stamps as recorders write them and as damaged files hold them: in order,
// across midnight, repeated, stepped back, and with bytes that are not
// digits (letters of either case, "_", blanks, a byte above 0x7f).
struct StampCase {
    std::string date, time, hundredths;
};
const std::vector<StampCase> kMixedStamps = {
    {"261210", "235958", "10"},
    {"261210", "235959", "00"},
    {"261211", "000000", "50"},
    {"261211", "000000", "50"},
    {"261210", "235959", "00"},
    {"261211", "000003", "00"},
    {"261211", "0a0001", "00"},
    {"261211", "0A0001", "00"},
    {"2612_1", "1_0000", "_0"},
    {"261211", "10 000", "00"},
    {"261211",
     "\xb0\xa1"
     "0000",
     "00"},
    {"261311", "120000", "00"},
    {"261211", "250000", "00"},
    {"261211", "120000", "99"},
    {"261211", "000002", "zz"},
    {"000000", "000000", "00"},
    {"261211", "000001", "00"},
};

// Adds the stamps in file order; with asAdded the same records go in
// through Add, which keeps the texts as keys.
TDTG_CLASS MixedTable(bool hundredths, bool asAdded) {
    TDTG_CLASS table;
    GapState gap;
    ParseContext ctx{FileLayout::Lines, hundredths};
    int km = 0;
    for (const StampCase& c : kMixedStamps) {
        RecordFields f;
        f.date = c.date;
        f.time = c.time;
        f.hundredths = c.hundredths;
        f.km = "00" + std::to_string(10 + km++);
        const std::string line = MakeRecord(f);
        auto row = ParseRow(line, ctx);
        EXPECT_TRUE(row && table.AddRecords(*row, line, ctx, gap, kPivot));
    }
    if (!asAdded) {
        table.Sort();
        return table;
    }
    TDTG_CLASS added;
    // Items are copied from the unsorted table, so Add sees the records in file order and the
    // stable sort has the same ties to keep.
    for (int i = 0; i < table.Count(); ++i)
        added.Add(table.Item(i));
    added.Sort();
    return added;
}

TEST(RecordTable, KeyNumbersOrderAndFindAsTheKeyTexts) {
    for (bool hundredths : {false, true}) {
        SCOPED_TRACE(hundredths ? "0.01-second" : "1-second");
        const TDTG_CLASS numbers = MixedTable(hundredths, false);
        const TDTG_CLASS texts = MixedTable(hundredths, true);
        ASSERT_EQ(numbers.Count(), texts.Count());
        for (int i = 0; i < numbers.Count(); ++i) {
            const TDTG_RECORD a = numbers.Item(i), b = texts.Item(i);
            EXPECT_EQ(a.InfoDateTime.View(), b.InfoDateTime.View()) << i;
            EXPECT_EQ(a.Km, b.Km) << i;  // equal keys in file order
            EXPECT_EQ(numbers.FindRecord(a.InfoTime.View()), texts.FindRecord(a.InfoTime.View()));
            // Lower-case queries find upper-case keys and the other way round.
            std::string lower(a.InfoTime.View());
            // Only A to Z are lowered, so bytes above 0x7f stay as they are.
            for (char& ch : lower)
                if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch + 32);
            EXPECT_EQ(numbers.FindRecord(lower), texts.FindRecord(lower)) << lower;
            // Read from the digits or from the text, the same date-time.
            const auto fromDigits = numbers.ItemDateTime(i, kPivot);
            const auto fromText = TryParseDateTime(a.InfoDateTime.View(), kPivot);
            ASSERT_EQ(fromDigits.has_value(), fromText.has_value()) << a.InfoDateTime.View();
            if (fromText) {
                EXPECT_EQ(*fromDigits, *fromText) << a.InfoDateTime.View();
            }
            EXPECT_EQ(texts.ItemDateTime(i, kPivot).has_value(), fromText.has_value());
        }
    }
}

TEST(RecordTable, ManyRunsSortStablyAsTheTexts) {
    // A clock that steps back every few records: many runs to merge, gaps
    // filled between them, and many equal keys.
    TDTG_CLASS numbers, unsorted;
    GapState gap;
    const ParseContext ctx{FileLayout::Lines, false};
    for (int block = 0; block < 40; ++block) {
        for (int k = 0; k < 7; ++k) {
            RecordFields f;
            // Each block of seven consecutive seconds starts (block * 37) % 50 seconds past
            // 10:00:00, so block 1 starts at 37 and block 2 steps back to 24; gaps before runs
            // that move forward are filled.
            f.time = ClockText(36'000 + (block * 37) % 50 + k);
            char km[8];
            // Four-digit distances in file order tell equal keys apart after sorting.
            std::snprintf(km, sizeof km, "%04d", block * 7 + k);
            f.km = km;
            const std::string line = MakeRecord(f);
            auto row = ParseRow(line, ctx);
            ASSERT_TRUE(row && numbers.AddRecords(*row, line, ctx, gap, kPivot));
        }
    }
    // The copy is taken before numbers is sorted, so texts holds the same records, gap records
    // included, in file order.
    for (int i = 0; i < numbers.Count(); ++i)
        unsorted.Add(numbers.Item(i));
    numbers.Sort();
    TDTG_CLASS texts = unsorted;
    texts.Sort();
    ASSERT_EQ(numbers.Count(), texts.Count());
    for (int i = 0; i < numbers.Count(); ++i) {
        EXPECT_EQ(numbers.Item(i).InfoTime.View(), texts.Item(i).InfoTime.View()) << i;
        EXPECT_EQ(numbers.Item(i).Km, texts.Item(i).Km) << i;
        // Engine must match as well, so gap records land in the same places.
        EXPECT_EQ(numbers.Item(i).Engine, texts.Item(i).Engine) << i;
    }
}

}  // namespace
}  // namespace ondavia

namespace ondavia {
namespace {

TEST(RecordTable, ChartFieldsAreTheRecordsOwn) {
    // Rows, gap records between them, a row whose values do not pack, and
    // records added whole.
    TDTG_CLASS t;
    GapState gap;
    const ParseContext ctx{FileLayout::Lines, false};
    int n = 0;
    for (const char* time : {"100000", "100004", "100005"}) {
        RecordFields f;
        f.time = time;
        f.speed = "0" + std::to_string(40 + n);
        f.rpm = "1500";
        f.km = "00" + std::to_string(10 + n);
        // The second row gets a negative gx and the third a brake of 7.
        f.gx = n == 1 ? "-14.70" : "+03.10";
        f.brake = n == 2 ? "7" : "1";
        ++n;
        const std::string line = MakeRecord(f);
        auto row = ParseRow(line, ctx);
        ASSERT_TRUE(row);
        // The first two rows are four seconds apart, so three gap records come between them; the
        // third row's gy is set directly to more decimals than a packed row keeps.
        if (n == 3) row->gy = 0.123456789;  // more decimals than a packed row keeps
        ASSERT_TRUE(t.AddRecords(*row, line, ctx, gap, kPivot));
    }
    // A record with fields set directly goes in through Add instead of AddRecords.
    TDTG_RECORD added;
    added.Speed = 77;
    added.Km = 5;
    added.Gx = -0.5;
    added.Engine = 0.7;
    TDTG_CLASS withAdded = t;
    withAdded.Add(added);
    for (const TDTG_CLASS* table : {&t, &withAdded}) {
        ASSERT_GE(table->Count(), 6);
        for (int i = 0; i < table->Count(); ++i) {
            const TDTG_RECORD r = table->Item(i);
            // For every index, in both tables, ItemChartFields must give the same values as the
            // full record from Item.
            const TDTG_CLASS::ChartFields c = table->ItemChartFields(i);
            EXPECT_EQ(c.Speed, r.Speed) << i;
            EXPECT_EQ(c.RPM, r.RPM) << i;
            EXPECT_EQ(c.Brake, r.Brake) << i;
            EXPECT_EQ(c.Km, r.Km) << i;
            EXPECT_EQ(c.Gx, r.Gx) << i;
            EXPECT_EQ(c.Gy, r.Gy) << i;
            EXPECT_EQ(c.Engine, r.Engine) << i;
        }
    }
}

}  // namespace
}  // namespace ondavia
