// ondavia-cli behaviours: events as CSV, the summary line, the folder table
// and its roll-up by driver, settings and usage errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "cli/behaviours_command.hpp"
#include "tests/cli/runcli.hpp"
#include "tests/support/builders.hpp"

namespace ondavia {
namespace {

using test::Cli;
using test::MakeHeader;
using test::MakeRecord;
using test::RecordFields;

// Splits with getline, so a trailing newline adds no empty last entry and the count equals the
// printed rows.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Writes v zero-padded to three digits, the form the records' speed field takes here: 7 gives 007,
// and 101 stays 101.
std::string Three(int v) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%03d", v);
    return buf;
}

// One record a second from 10:00:00 at the given speeds; the row at fault
// (if any) has state 11.
std::vector<std::string> Records(const std::vector<int>& speeds, int faultRow = -1) {
    std::vector<std::string> records;
    for (size_t i = 0; i < speeds.size(); ++i) {
        RecordFields f;
        // 36000 seconds is 10:00:00, so row i is stamped i seconds later; a faultRow of -1 matches
        // no index.
        f.time = test::ClockText(36000 + static_cast<int>(i));
        f.speed = Three(speeds[i]);
        if (static_cast<int>(i) == faultRow) f.state = "11";
        records.push_back(MakeRecord(f));
    }
    return records;
}

// Settings read from a file of the test's own, never the program's.
class CliBehaviours : public ::testing::Test {
  protected:
    // Points the driving settings at an INI path inside this test's own folder, so only an INI the
    // test writes there can be read.
    void SetUp() override { cli::UseDrivingSettingsFile(dir_.path() / "ONDAVIA.INI"); }
    // nullopt drops the override, so tests run later in the process do not keep this fixture's
    // path.
    void TearDown() override { cli::UseDrivingSettingsFile(std::nullopt); }
    test::TempDir dir_;
};

TEST_F(CliBehaviours, EventsAsCsv) {
    // 20, 20, 101 at a GPS fault (acceleration, overspeed), 101, 20 (deceleration).
    const auto path =
        dir_.Write("20261210-12345678-01.TXT",
                   test::TextFile(MakeHeader(), Records({20, 20, 101, 101, 20, 20}, 2)));
    // Rows count from 0. Row 2 is both the first at 101 and the faulted row, so events starting
    // there print empty coordinates, while the deceleration at row 4 carries the record's latitude
    // and longitude.
    auto r = Cli({"behaviours", path.string()});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out,
              "behaviour,first_row,last_row,time,speed,latitude,longitude\n"
              "overspeed,2,3,26-12-10 10:00:02,101,,\n"
              "rapid_accel,2,2,26-12-10 10:00:02,101,,\n"
              "rapid_decel,4,4,26-12-10 10:00:04,20,37.566535,126.978012\n");

    // With a limit of 90, 101 is no longer above the limit plus 20.
    auto limited = Cli({"behaviours", path.string(), "--limit", "90"});
    ASSERT_EQ(limited.code, 0);
    EXPECT_EQ(limited.out.find("overspeed"), std::string::npos) << limited.out;

    // The class given wins over the header's code.
    auto bus = Cli({"behaviours", path.string(), "--class", "bus", "--summary"});
    ASSERT_EQ(bus.code, 0);
    EXPECT_EQ(bus.out.rfind("{\"class\":\"bus\",", 0), 0u) << bus.out;
}

TEST_F(CliBehaviours, SummaryLine) {
    // 100 s at 60, 10 s at 101, 100 s at 60: 3.614 km, three events, 83.01 per 100 km.
    std::vector<int> speeds(100, 60);
    speeds.insert(speeds.end(), 10, 101);
    speeds.insert(speeds.end(), 100, 60);
    const auto path =
        dir_.Write("20261210-12345678-01.TXT", test::TextFile(MakeHeader(), Records(speeds)));
    auto r = Cli({"behaviours", path.string(), "--summary"});
    ASSERT_EQ(r.code, 0) << r.err;
    // With one record a second, (100×60 + 10×101 + 100×60)/3600 = 13010/3600 ≈ 3.614 km over 210
    // moving seconds; one event then rates 100/3.614 ≈ 27.67 per 100 km, and three give 83.01.
    EXPECT_EQ(r.out,
              "{\"class\":\"taxi\",\"distance_km\":3.614,\"driving_seconds\":210,\"events\":3,"
              "\"per_100km\":83.01,\"counts\":{\"overspeed\":1,\"long_overspeed\":0,"
              "\"rapid_accel\":1,\"rapid_start\":0,\"rapid_decel\":1,\"rapid_stop\":0,"
              "\"rapid_lane_change\":0,\"rapid_overtake\":0,\"rapid_left_turn\":0,"
              "\"rapid_right_turn\":0,\"rapid_u_turn\":0},\"rates\":{\"overspeed\":27.67,"
              "\"long_overspeed\":0.00,\"rapid_accel\":27.67,\"rapid_start\":0.00,"
              "\"rapid_decel\":27.67,\"rapid_stop\":0.00,\"rapid_lane_change\":0.00,"
              "\"rapid_overtake\":0.00,\"rapid_left_turn\":0.00,\"rapid_right_turn\":0.00,"
              "\"rapid_u_turn\":0.00}}\n");

    // Under a kilometre: rates are null; the class comes from the kind code.
    test::HeaderFields truck;
    // Only the kind code differs from the default header, and the expected class becomes truck.
    truck.carKind = "31";
    const auto shortPath = dir_.Write("20261210-12345678-02.TXT",
                                      test::TextFile(MakeHeader(truck), Records({10, 20, 30})));
    auto s = Cli({"behaviours", shortPath.string(), "--summary"});
    ASSERT_EQ(s.code, 0);
    // 0.017 km is (10+20+30)/3600 rounded to three places; under one kilometre the per-100 km
    // figure and every rate print null.
    EXPECT_EQ(s.out.rfind("{\"class\":\"truck\",\"distance_km\":0.017,\"driving_seconds\":3,"
                          "\"events\":1,\"per_100km\":null,",
                          0),
              0u)
        << s.out;
    EXPECT_NE(s.out.find("\"rates\":{\"overspeed\":null,"), std::string::npos);
}

TEST_F(CliBehaviours, SettingsFromTheIniFileAndTheirProblems) {
    const auto path = dir_.Write("20261210-12345678-01.TXT",
                                 test::TextFile(MakeHeader(), Records({90, 90, 115, 115, 90})));
    // The INI uses CRLF line ends and an unknown class name; the run must still read SpeedLimit
    // and exit 0.
    dir_.Write("ONDAVIA.INI", "[DRIVING]\r\nSpeedLimit=100\r\nDefaultClass=lorry\r\n");
    // A limit of 100 sets the overspeed line at 120, above the 115 peak, so there is no overspeed;
    // the unknown class is named on standard error.
    auto r = Cli({"behaviours", path.string(), "--summary"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("\"overspeed\":0,"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("[DRIVING] DefaultClass=lorry"), std::string::npos) << r.err;
    // --limit wins over the file.
    auto limited = Cli({"behaviours", path.string(), "--summary", "--limit", "80"});
    // With 80 the line is at 100, which both rows at 115 pass, and together they make one event.
    EXPECT_NE(limited.out.find("\"overspeed\":1,"), std::string::npos) << limited.out;
}

TEST_F(CliBehaviours, UsageErrorsAndRefusals) {
    const auto path =
        dir_.Write("20261210-12345678-01.TXT", test::TextFile(MakeHeader(), Records({10, 20})));
    const std::string p = path.string(), d = dir_.path().string();
    // Each must exit 2 with no output: bad or wrongly cased classes, limits outside 1 to 300 or
    // not digits, a missing value, a repeated --summary, folder options without --all, a second
    // file, --summary with --all, an unknown grouping and an empty workbook path.
    const std::vector<std::vector<std::string>> usage = {
        {"behaviours"},
        {"behaviours", p, "--class", "van"},
        {"behaviours", p, "--class", "Taxi"},
        {"behaviours", p, "--limit", "0"},
        {"behaviours", p, "--limit", "301"},
        {"behaviours", p, "--limit", "-5"},
        {"behaviours", p, "--limit", "8O"},
        {"behaviours", p, "--limit"},
        {"behaviours", p, "--summary", "--summary"},
        {"behaviours", p, "--by", "driver"},
        {"behaviours", p, "--date", "20261210"},
        {"behaviours", p, p},
        {"behaviours", d, "--all", "--summary"},
        {"behaviours", d, "--all", "--by", "car"},
        {"behaviours", d, "--all", "--date", "2026121"},
        {"behaviours", d, "--all", "--xlsx", ""},
    };
    for (const auto& args : usage) {
        auto r = Cli(args);
        EXPECT_EQ(r.code, 2) << args.back();
        EXPECT_TRUE(r.out.empty());
    }
    auto missing = Cli({"behaviours", (dir_.path() / "20261210-12345678-09.TXT").string()});
    EXPECT_EQ(missing.code, 1);
    EXPECT_NE(missing.err.find("파일을 찾을 수 없습니다"), std::string::npos);
    EXPECT_EQ(Cli({"behaviours", (dir_.path() / "nothing").string(), "--all"}).code, 1);
    // 300 is the highest limit accepted, here alongside an explicit class.
    EXPECT_EQ(Cli({"behaviours", p, "--limit", "300", "--class", "truck"}).code, 0);
}

TEST_F(CliBehaviours, FolderTableAndRollUpByDriver) {
    test::HeaderFields kim, lee;
    kim.driverNo = "#D0000001";
    lee.driverNo = "#D0000002";
    lee.carNo = "#99XYZ0001";
    std::vector<int> fast(60, 60);       // 1 km
    fast.push_back(0);                   // a stop
    std::vector<int> slow(120, 30);      // 1 km
    slow.insert(slow.end(), {101, 30});  // overspeed, acceleration, deceleration
    // These are three good files: the first driver's fast and slow runs on different days, and the
    // second driver's slow run, under another car number, on the first day.
    dir_.Write("20261210-12345678-01.TXT", test::TextFile(MakeHeader(kim), Records(fast)));
    dir_.Write("20261210-12345678-02.TXT", test::TextFile(MakeHeader(lee), Records(slow)));
    dir_.Write("20261211-12345678-01.TXT", test::TextFile(MakeHeader(kim), Records(slow)));
    // A non-digit in the rpm field makes this file fail to load, so the folder run shows it as a
    // refused row.
    RecordFields bad;
    bad.rpm = "12x4";
    dir_.Write("20261211-12345678-02.TXT", test::TextFile(MakeHeader(), {MakeRecord(bad)}));

    auto all = Cli({"behaviours", dir_.path().string(), "--all"});
    // One refused file makes the run exit 1 even though every other row still prints.
    EXPECT_EQ(all.code, 1) << all.err;
    std::vector<std::string> lines = Lines(all.out);
    ASSERT_EQ(lines.size(), 5u) << all.out;
    EXPECT_EQ(lines[0],
              "file,class,car_no,driver,start,end,distance_km,driving_seconds,overspeed,"
              "long_overspeed,rapid_accel,rapid_start,rapid_decel,rapid_stop,rapid_lane_change,"
              "rapid_overtake,rapid_left_turn,rapid_right_turn,rapid_u_turn,events,per_100km");
    // The driver number prints without the header's leading #; the final stop is left out of the
    // 60 driving seconds and is the only event, so 1 event over 1.000 km gives 100.00.
    EXPECT_EQ(lines[1],
              "20261210-12345678-01,taxi,12ABC3456,D0000001,26-12-10 10:00:00,26-12-10 10:01:00,"
              "1.000,60,0,0,0,0,0,1,0,0,0,0,0,1,100.00");
    // 1.036 km is (120×30 + 101 + 30)/3600, and its three events over that distance give 289.47.
    EXPECT_EQ(lines[2],
              "20261210-12345678-02,taxi,99XYZ0001,D0000002,26-12-10 10:00:00,26-12-10 10:02:01,"
              "1.036,122,1,0,1,0,1,0,0,0,0,0,0,3,289.47");
    // The refused file: its reason quoted in the third column, the rest empty.
    EXPECT_EQ(lines[4].rfind("20261211-12345678-02,,\"", 0), 0u) << lines[4];
    EXPECT_EQ(std::count(lines[4].begin(), lines[4].end(), ','), 20) << lines[4];

    // Per driver: sums, and the rate over the driver's whole distance
    // (4 events over 2.036 km = 196.43), not the mean of the files' rates.
    const auto xlsx = dir_.path() / "out" / "drivers.xlsx";
    std::filesystem::create_directory(dir_.path() / "out");
    // The date filter leaves only the first day's two files; the workbook goes into the folder
    // created just above.
    auto drivers = Cli({"behaviours", dir_.path().string(), "--all", "--by", "driver", "--date",
                        "20261210", "--xlsx", xlsx.string()});
    EXPECT_EQ(drivers.code, 0) << drivers.err;
    EXPECT_TRUE(std::filesystem::is_regular_file(xlsx));
    auto byDriver = Cli({"behaviours", dir_.path().string(), "--all", "--by", "driver"});
    EXPECT_EQ(byDriver.code, 1);
    lines = Lines(byDriver.out);
    // The output holds the header, the two drivers, and then the refused file's row under its file
    // name.
    ASSERT_EQ(lines.size(), 4u) << byDriver.out;
    EXPECT_EQ(lines[0].substr(0, 33), "driver,files,distance_km,driving_");
    // The first driver's columns add up both files: 60 + 122 seconds, and the stop from one file
    // plus the overspeed, acceleration and deceleration from the other.
    EXPECT_EQ(lines[1], "D0000001,2,2.036,182,1,0,1,0,1,1,0,0,0,0,0,4,196.43");
    EXPECT_EQ(lines[2], "D0000002,1,1.036,122,1,0,1,0,1,0,0,0,0,0,0,3,289.47");
    EXPECT_EQ(lines[3].rfind("20261211-12345678-02,,\"", 0), 0u) << lines[3];

    auto byCar = Cli({"behaviours", dir_.path().string(), "--all", "--by", "vehicle"});
    lines = Lines(byCar.out);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0].substr(0, 13), "car_no,files,");
    // Both of the first driver's files carry the default car number, so that car groups two files.
    EXPECT_EQ(lines[1].substr(0, 12), "12ABC3456,2,");
}

}  // namespace
}  // namespace ondavia
