// ondavia-cli's arguments: the help, usage errors that say what was wrong,
// numbers read strictly, and "--" before files whose names begin with "-".
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/cli/runcli.hpp"
#include "tests/support/builders.hpp"

namespace ondavia {
namespace {

using test::MakeHeader;
using test::MakeRecord;

using Result = test::CliResult;
using test::Cli;

// Cuts text at its first newline; with none, find gives npos and substr keeps the whole string, so
// a message without a trailing newline still compares whole.
std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// Each spelling of help, whether alone, after a command or after a command's argument, must exit
// 0, leave standard error empty and print every listed part on standard output.
TEST(CliArguments, HelpInKoreanOnStandardOutput) {
    for (auto args : std::vector<std::vector<std::string>>{
             {"--help"}, {"-h"}, {"help"}, {"check", "--help"}, {"lock", "x", "-h"}}) {
        Result r = Cli(args);
        EXPECT_EQ(r.code, 0) << args[0];
        EXPECT_EQ(r.err, "");
        // Every command with its options, the ten checks with --state and
        // --ref, the folder run's columns and the exit codes.
        for (const char* part : {"list DIR [--date YYYYMMDD]", "unlock FILE [--replace]",
                                 "mappage FILE -o OUT.html", "  10  GPS 위치 오류", "--state K",
                                 "--ref V", "c1..c10", "종료 코드:", "2  사용법 오류"})
            EXPECT_NE(r.out.find(part), std::string::npos) << part;
    }
    // After "--" it is a file's name like any other.
    EXPECT_EQ(Cli({"info", "--", "--help"}).code, 1);
}

// Each case must exit 2, put its own message on the first line of standard error with the usage
// text somewhere after, and print nothing on standard output.
TEST(CliArguments, UsageErrorsSayFirstWhatWasWrong) {
    struct Case {
        std::vector<std::string> args;
        const char* first;  // the first line of standard error
    };
    // The cases cover a missing or unknown command, missing and surplus arguments, an unknown
    // option, a value that is missing, repeated or malformed, missing required options and options
    // that clash; in the last, a control byte in the command name must come back as a backslash
    // escape, never raw.
    const Case cases[] = {
        {{}, "명령이 없습니다"},
        {{"nope"}, "알 수 없는 명령입니다: nope"},
        {{"info"}, "인자가 빠졌습니다: FILE"},
        {{"info", "a", "b"}, "남는 인자가 있습니다: b"},
        {{"list"}, "인자가 빠졌습니다: DIR"},
        {{"rows", "--frob", "a"}, "알 수 없는 옵션입니다: --frob"},
        {{"list", "/tmp", "--date"}, "옵션 --date 에 값이 없습니다"},
        {{"list", "/tmp", "--date", "1", "--date", "2"}, "옵션이 두 번 주어졌습니다: --date"},
        {{"list", "/tmp", "--date", "2026121"},
         "잘못된 값입니다: --date 2026121 (작업일은 YYYYMMDD 형식의 날짜여야 합니다)"},
        {{"gpx", "a"}, "출력 파일(-o OUT)이 없습니다"},
        {{"check", "a"}, "검색 번호(--search N)가 없습니다"},
        {{"check", "a", "--all", "--ref", "1"}, "--ref 은(는) --all 과 함께 쓸 수 없습니다"},
        {{"mappage", "a", "-o", "b", "--tile-url", "u"},
         "--tile-url 은(는) --osm 과 함께만 쓸 수 있습니다"},
        {{"nope\x1b[2J"}, "알 수 없는 명령입니다: nope\\x1b[2J"},
    };
    for (const Case& c : cases) {
        Result r = Cli(c.args);
        EXPECT_EQ(r.code, 2) << c.first;
        EXPECT_EQ(FirstLine(r.err), c.first);
        EXPECT_NE(r.err.find("사용법: ondavia-cli"), std::string::npos);
        EXPECT_EQ(r.out, "");
    }
}

// Signs, spaces, exponents, hex, empty strings and overflowing digits give exit 2, and so do
// values above 9999 for --ref, above 5 for --state, or outside 1 to 10 for --search; leading zeros
// are read as plain decimals.
TEST(CliArguments, NumbersAreWholeDecimalsInTheirRange) {
    test::TempDir dir;
    const auto file =
        dir.Write("20261210-12345678-01.TXT", test::PackedFile(MakeHeader(), {MakeRecord()}));
    struct Case {
        const char* option;
        const char* value;
        int code;
    };
    const Case cases[] = {
        {"--ref", "abc", 2},   {"--ref", "1e3", 2},
        {"--ref", "0x10", 2},  {"--ref", "12345678901234567890", 2},
        {"--ref", "-5", 2},    {"--ref", "+5", 2},
        {"--ref", " 5", 2},    {"--ref", "", 2},
        {"--ref", "10000", 2}, {"--ref", "0050", 0},
        {"--ref", "9999", 0},  {"--ref", "0", 0},
        {"--state", "-1", 2},  {"--state", "6", 2},
        {"--state", "1.0", 2}, {"--state", "5", 0},
        {"--search", "0", 2},  {"--search", "11", 2},
        {"--search", "4x", 2}, {"--search", "10", 0},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"check", file.string(), c.option, c.value};
        // check needs a search number, so other options are paired with search 4; a --search case
        // adds none, since a second --search would be refused as given twice.
        if (std::string(c.option) != "--search") args.insert(args.end(), {"--search", "4"});
        Result r = Cli(args);
        EXPECT_EQ(r.code, c.code) << c.option << " " << c.value << "\n" << r.err;
        if (c.code == 2) {
            // rfind at position 0 is a prefix test: the first line must start with the
            // invalid-value message followed by the option's name.
            EXPECT_EQ(FirstLine(r.err).rfind(std::string("잘못된 값입니다: ") + c.option, 0), 0u)
                << r.err;
        }
    }
    // The value is the band's reference: 50 km/h, so the record at 50 is no hit.
    EXPECT_EQ(Cli({"check", file.string(), "--search", "4", "--ref", "0050"}).out,
              "속도 오류  :  0회\n");
    // A reference of 100 leaves the record's 50 outside the band, so row 0 is reported.
    EXPECT_EQ(Cli({"check", file.string(), "--search", "4", "--ref", "100"}).out,
              "hit 0\n속도 오류  :  1회\n");
}

// Runs in a folder of its own, so that a relative name can begin with "-".
class CliDashNames : public ::testing::Test {
  protected:
    // Moves the process into the temporary folder and keeps the old working folder in saved_, so
    // the relative name starting with -d resolves there.
    void SetUp() override {
        saved_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_.path());
        // Relative to the new working folder, so this must follow the change above.
        std::filesystem::create_directory("-d");
        dir_.Write("-d/20261210-12345678-S-01-ABCDEFG.TXT",
                   test::PackedFile(MakeHeader(), {MakeRecord()}));
    }
    // Restores the working folder so later tests in the same process do not run inside this
    // fixture's folder.
    void TearDown() override { std::filesystem::current_path(saved_); }
    test::TempDir dir_;
    std::filesystem::path saved_;
};

// For each command that takes a file, the bare dash name is refused as an unknown option with exit
// 2, and the same name after -- is accepted with exit 0.
TEST_F(CliDashNames, EveryCommandTakesThemAfterTheEndOfOptions) {
    const std::string file = "-d/20261210-12345678-S-01-ABCDEFG.TXT";
    struct Case {
        std::vector<std::string> before;  // the command and its options
    };
    const Case cases[] = {
        {{"info"}},
        {{"rows"}},
        {{"table"}},
        {{"check", "--search", "1"}},
        {{"nmea"}},
        {{"gpx", "-o", "out.gpx"}},
        {{"xlsx", "-o", "out.xlsx"}},
        {{"mappage", "-o", "out.html"}},
        {{"lock"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> bare = c.before, ended = c.before;
        bare.push_back(file);
        ended.insert(ended.end(), {"--", file});
        Result refused = Cli(bare);
        EXPECT_EQ(refused.code, 2) << c.before[0];
        EXPECT_EQ(FirstLine(refused.err), "알 수 없는 옵션입니다: " + file);
        Result taken = Cli(ended);
        EXPECT_EQ(taken.code, 0) << c.before[0] << "\n" << taken.err;
    }
    // The lock above wrote the X copy beside the file.
    EXPECT_EQ(Cli({"list", "--", "-d"}).out,
              "20261210-12345678-S-01-ABCDEFG\t0\n20261210-12345678-X-01-ABCDEFG\t0\n");
    EXPECT_EQ(Cli({"check", "--all", "--", "-d"}).code, 0);
    // Without --, the folder name -d is read as an option and refused.
    EXPECT_EQ(Cli({"list", "-d"}).code, 2);
}

}  // namespace
}  // namespace ondavia
