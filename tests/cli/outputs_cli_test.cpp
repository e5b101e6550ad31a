// Where ondavia-cli's outputs go: standard output that cannot be written,
// -o onto links, pipes and devices, and control characters kept off the
// terminal and out of CSV rows.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "cli/commands.hpp"
#include "core/common/fileio.hpp"
#include "tests/cli/runcli.hpp"
#include "tests/support/builders.hpp"

namespace ondavia {
namespace {

namespace fs = std::filesystem;
using test::MakeHeader;
using test::MakeRecord;
using test::RecordFields;

using Result = test::CliResult;
using test::Cli;

#ifndef _WIN32  // POSIX pipes and devices
// WriteOutputs is given /dev/full as standard output, where every write fails with ENOSPC once
// flushed.
TEST(CliOutputs, AStandardOutputThatCannotBeWrittenFails) {
    if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
    struct Case {
        int code;
        const char* out;
        int expected;
    };
    // A successful run whose output cannot be written becomes kRefused. Empty output stays kOk
    // because nothing is written. kRefused and kUsage keep their codes.
    const Case cases[] = {
        {cli::kOk, "rows\n", cli::kRefused},
        {cli::kOk, "", cli::kOk},  // nothing to write: nothing fails
        {cli::kRefused, "a\t99\n", cli::kRefused},
        {cli::kUsage, "x", cli::kUsage},
    };
    for (const Case& c : cases) {
        // Both streams are opened afresh for each case, so no earlier failure or text carries
        // over.
        FILE* full = std::fopen("/dev/full", "w");
        FILE* err = std::tmpfile();
        ASSERT_TRUE(full && err);
        EXPECT_EQ(cli::WriteOutputs(c.code, c.out, "note\n", full, err), c.expected);
        std::rewind(err);
        // The buffer is zeroed and one byte is held back, and text takes exactly the n bytes read.
        char buf[512] = {};
        const size_t n = std::fread(buf, 1, sizeof buf - 1, err);
        std::fclose(err);
        const std::string text(buf, n);
        // The note passed in comes first in both cases. The write failure, with ENOSPC's system
        // message, is added after it only when there was something to write.
        if (*c.out) {
            EXPECT_EQ(text, "note\n표준 출력에 쓸 수 없습니다 (" +
                                std::generic_category().message(ENOSPC) + ")\n");
        } else {
            EXPECT_EQ(text, "note\n");
        }
    }
}

#ifdef ONDAVIA_CLI_BINARY
// The program itself, its standard output sent to /dev/full.
TEST(CliOutputs, EveryCommandExitsOneOnAFullStandardOutput) {
    // Skipped on systems without a writable /dev/full.
    if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
    test::TempDir dir;
    const auto file = dir.Write("20261210-12345678-S-01-ABCDEFG.TXT",
                                test::PackedFile(MakeHeader(), {MakeRecord(), MakeRecord()}));
    const std::string f = file.string(), d = dir.path().string();
    const std::vector<std::vector<std::string>> commands = {
        {"rows", f},
        {"info", f},
        {"table", f},
        {"list", d},
        {"check", f, "--search", "1"},
        {"check", d, "--all"},
        {"lock", f},
        {"--help"},
    };
    // Each argument is wrapped in single quotes for the shell; none of these holds a quote itself.
    for (const auto& args : commands) {
        std::string line = std::string(ONDAVIA_CLI_BINARY);
        for (const std::string& a : args)
            line += " '" + a + "'";
        // Standard output goes to /dev/full and standard error to err.txt, which is read back
        // after each run.
        line += " >/dev/full 2>" + (dir.path() / "err.txt").string();
        const int status = std::system(line.c_str());
        ASSERT_TRUE(WIFEXITED(status)) << line;
        // Every command, --help included, must end with 1 when its output cannot be written.
        EXPECT_EQ(WEXITSTATUS(status), 1) << line;
        EXPECT_NE(ReadWholeFile(dir.path() / "err.txt")->find("표준 출력에 쓸 수 없습니다"),
                  std::string::npos)
            << line;
    }
}
#endif

// Everything written into a FIFO, read by a thread of its own.
class FifoReader {
  public:
    // Opening a FIFO for reading waits until a writer opens it, so the read runs on its own thread
    // while the command writes. The loop reads until the writer closes.
    explicit FifoReader(const fs::path& fifo)
        : thread_([this, fifo] {
              if (FILE* f = std::fopen(fifo.c_str(), "rb")) {
                  char buf[4096];
                  for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;)
                      got_.append(buf, n);
                  std::fclose(f);
              }
          }) {}
    // Must be called before the reader is destroyed: join waits for end of file, and got_ is read
    // only after the thread has finished.
    std::string Take() {
        thread_.join();
        return got_;
    }

  private:
    // Declared before thread_, so it is constructed before the thread starts appending to it.
    std::string got_;
    std::thread thread_;
};

TEST(CliOutputs, DashOGoesThroughLinksAndIntoPipesAndDevices) {
    test::TempDir dir;
    const auto file = dir.Write("20261210-12345678-S-01-ABCDEFG.TXT",
                                test::PackedFile(MakeHeader(), {MakeRecord(), MakeRecord()}));
    // Only root may create the device node, so the device case is skipped for other users.
    const bool root = ::geteuid() == 0;
    struct Command {
        const char* name;
        const char* start;  // how the file written begins
    };
    const Command commands[] = {
        {"gpx", "<?xml"}, {"nmea", "$GPRMC"}, {"xlsx", "PK"}, {"mappage", "<!DOCTYPE"}};
    enum class Target { Link, Fifo, Device };
    for (const Command& c : commands) {
        for (Target kind : {Target::Link, Target::Fifo, Target::Device}) {
            // The trace shows the target kind as a number: 0 for the link, 1 for the FIFO, 2 for
            // the device.
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(static_cast<int>(kind)));
            const fs::path real = dir.path() / "real.out";
            const fs::path path = dir.path() / "target.out";
            fs::remove(real);
            fs::remove(path);
            std::unique_ptr<FifoReader> reader;
            if (kind == Target::Link) {
                // The link points at a file that already holds "old", so the check below shows the
                // output replaced it through the link.
                dir.Write("real.out", "old");
                fs::create_symlink("real.out", path);
            } else if (kind == Target::Fifo) {
                ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
                reader = std::make_unique<FifoReader>(path);
            } else {
                // The null device made afresh where it harms nothing; only
                // root may make one.
                if (!root || ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) continue;
            }
            Result r = Cli({c.name, file.string(), "-o", path.string()});
            EXPECT_EQ(r.code, 0) << r.err;
            struct stat st {};
            // lstat rather than stat, so the mode is that of the target path itself, not of what a
            // link points to.
            ASSERT_EQ(::lstat(path.c_str(), &st), 0);
            if (kind == Target::Link) {
                EXPECT_TRUE(S_ISLNK(st.st_mode));
                // The path is still a link, and the file behind it now starts with the format's
                // first bytes.
                EXPECT_EQ(ReadWholeFile(real)->rfind(c.start, 0), 0u);
            } else if (kind == Target::Fifo) {
                EXPECT_TRUE(S_ISFIFO(st.st_mode));
                EXPECT_EQ(reader->Take().rfind(c.start, 0), 0u);
            } else {
                // Nothing can be read back from the null device, so only the node's kind is
                // checked.
                EXPECT_TRUE(S_ISCHR(st.st_mode)) << "the device was replaced by a file";
            }
        }
    }
    // No temporary file left anywhere.
    for (const auto& e : fs::directory_iterator(dir.path()))
        EXPECT_NE(e.path().filename().string()[0], '.') << e.path();
}
#endif

TEST(CliOutputs, ControlCharactersAreEscapedInNamesAndTextFields) {
    test::TempDir dir;
    RecordFields f;
    f.extended = true;
    // ESC followed by "[" would begin a terminal control sequence if printed raw.
    f.gear = std::string("\x1b", 1) + "[";
    // Built with an explicit length because the field starts with a NUL byte, where a plain C
    // string would end.
    f.autonomous = std::string("\0\x01", 2);
    f.accel = "a,\"b";
    // The literal is split so that "1" is not read as part of the hex escape \x7f. The field is a
    // backslash, a tab, DEL and "1".
    f.steer =
        "\\\t\x7f"
        "1";
    const auto file = dir.Write("20261210-12345678-S-01-ABCDEFG.TXT",
                                test::TextFile(MakeHeader(), {MakeRecord(f)}));
    Result rows = Cli({"rows", file.string()});
    ASSERT_EQ(rows.code, 0) << rows.err;
    // Skips the header line to reach the record's row.
    const std::string line = rows.out.substr(rows.out.find('\n') + 1);
    EXPECT_NE(line.find(",\\x1b[,"), std::string::npos) << line;
    EXPECT_NE(line.find(",\\x00\\x01,"), std::string::npos) << line;
    // The field holding a comma and a quote is CSV-quoted, with the quote doubled, rather than
    // escaped.
    EXPECT_NE(line.find(",\"a,\"\"b\","), std::string::npos) << line;
    EXPECT_NE(line.find(",\\\\\\t\\x7f1"), std::string::npos) << line;
    // Two newlines, one for the header and one for the record: no raw newline from the fields
    // splits the row.
    EXPECT_EQ(std::count(rows.out.begin(), rows.out.end(), '\n'), 2) << "one record, one line";
    // Every other byte must be at least 0x20; bytes above 0x7f pass because they are compared as
    // unsigned.
    for (char c : rows.out)
        EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << int(c);

#ifndef _WIN32  // control characters in names
    const fs::path odd = dir.path() / "a\tb\x1b";
    fs::create_directory(odd);
    const auto inOdd = odd / "20261210-12345678-S-01-ABCDEFG.TXT";
    fs::copy_file(file, inOdd);
    Result nmea = Cli({"nmea", inOdd.string()});
    EXPECT_EQ(nmea.code, 0) << nmea.err;
    // nmea prints the number of lines and the path of the .LOG it wrote beside the source, with
    // the folder's tab and escape shown escaped.
    EXPECT_EQ(nmea.out, "1 lines: " + dir.path().string() +
                            "/a\\tb\\x1b/20261210-12345678-S-01-ABCDEFG.LOG\n");
#endif
}

}  // namespace
}  // namespace ondavia
