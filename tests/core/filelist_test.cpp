/*
 * Checks the data-file listing. ListDataFiles scans one folder and keeps regular files with a .TXT
 * extension in any letter case whose names parse and whose content passes the layout check. It
 * returns them sorted by name with the original on-disk path and their mode. An optional day keeps
 * one date, and an overload also returns the damaged files it left out with a reason. FindFileRow
 * finds a row by exact name.
 */
#include <gtest/gtest.h>

#include "core/common/cp949.hpp"
#include "core/data/filelist.hpp"
#include "tests/support/builders.hpp"

namespace ondavia {
namespace {

using test::MakeHeader;
using test::MakeRecord;
using test::RecordFields;

// The pivot year passed to every listing call.
constexpr int kPivot = 2026;

std::string Text() { return test::TextFile(MakeHeader(), {MakeRecord()}); }
std::string Extended() {
    RecordFields f;
    f.extended = true;
    return test::TextFile(MakeHeader(), {MakeRecord(f)});
}
std::string Packed() { return test::PackedFile(MakeHeader(), {MakeRecord()}); }

std::vector<std::string> Names(const std::vector<ListedFile>& rows) {
    std::vector<std::string> names;
    // Joins each name with its mode number, so one comparison checks both the order and the modes.
    for (const auto& r : rows)
        names.push_back(r.displayName + ":" + std::to_string(ModeNumber(r.fileMode)));
    return names;
}

TEST(FileList, ListsValidFilesSortedWithTheirModes) {
    test::TempDir dir;
    dir.Write("20261211-12345678-02.txt", Text());
    dir.Write("20261210-12345678-S-01-ABCDEFG.Txt", Extended());
    dir.Write("20261210-12345678-01.TXT", Packed());
    dir.Write("20261210-12345678-03.TXT", "not a data file");                    // layout fails
    dir.Write("20261310-12345678-01.TXT", Text());                               // bad date
    dir.Write("20261210-12345678-01.LOG", Text());                               // not .TXT
    dir.Write("20261210-12345678-Q-01-ABCDEFG.TXT", Text());                     // bad letter
    std::filesystem::create_directory(dir.path() / "20261210-12345678-09.TXT");  // a folder
    // Only three of eight entries qualify, and their order follows the name, not the order of
    // writing.
    auto rows = ListDataFiles(dir.path(), std::nullopt, kPivot);
    EXPECT_EQ(Names(rows), (std::vector<std::string>{"20261210-12345678-01:0",
                                                     "20261210-12345678-S-01-ABCDEFG:1",
                                                     "20261211-12345678-02:2"}));
    // The real name on disk is kept for reading.
    EXPECT_EQ(rows[2].path.filename(), "20261211-12345678-02.txt");
    // UpperFileName gives the upper-case name for matching, while path keeps the case found on
    // disk.
    EXPECT_EQ(rows[1].UpperFileName(), "20261210-12345678-S-01-ABCDEFG.TXT");

    // The day selects by the name's date. A day with no files, or a missing folder, yields an
    // empty list rather than an error.
    auto day = ListDataFiles(dir.path(), std::string("20261211"), kPivot);
    EXPECT_EQ(Names(day), (std::vector<std::string>{"20261211-12345678-02:2"}));
    EXPECT_TRUE(ListDataFiles(dir.path(), std::string("20261212"), kPivot).empty());
    EXPECT_TRUE(ListDataFiles(dir.path() / "missing", std::nullopt, kPivot).empty());
}

TEST(FileList, KoreanNamesAreCountedInCp949Bytes) {
    test::TempDir dir;
    // Each Hangul syllable here takes two cp949 bytes and three UTF-8 bytes, hence 24 against 28.
    // name holds the cp949 bytes, and displayName holds the UTF-8 text.
    dir.Write("20261210-서울1234-01.txt", Text());  // 24 cp949 bytes, 28 UTF-8 bytes
    auto rows = ListDataFiles(dir.path(), std::nullopt, kPivot);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].displayName, "20261210-서울1234-01");
    EXPECT_EQ(rows[0].name, *Utf8ToCp949("20261210-서울1234-01"));
}

TEST(FileList, DamagedDataFilesAreLeftOutWithTheirReason) {
    test::TempDir dir;
    dir.Write("20261210-12345678-02.TXT", test::PackedFile(MakeHeader(), {MakeRecord()}));
    dir.Write("20261210-12345678-03.TXT", "a damaged download");
    dir.Write("20261210-12345678-01.txt", std::string(79 + 30, '0'));
    dir.Write("notes.txt", "not a data file's name");  // not a data file at all
    dir.Write("20261211-12345678-01.TXT", "another day");
    std::error_code ec;
    std::vector<LeftOutFile> leftOut;
    // Only files named as data files of the requested day are judged. notes.txt and the other
    // day's file are neither listed nor left out. The left-out entries come sorted by name, each
    // with its original path and a reason naming the file.
    auto rows = ListDataFiles(dir.path(), std::string("20261210"), 2026, ec, leftOut);
    ASSERT_FALSE(ec);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].name, "20261210-12345678-02");
    ASSERT_EQ(leftOut.size(), 2u);
    EXPECT_EQ(leftOut[0].displayName, "20261210-12345678-01");
    EXPECT_EQ(leftOut[0].path.filename(), "20261210-12345678-01.txt");
    EXPECT_EQ(leftOut[0].reason, "운행기록 파일 형식이 아닙니다: 20261210-12345678-01.txt");
    EXPECT_EQ(leftOut[1].displayName, "20261210-12345678-03");
    // The list itself is unchanged by asking.
    EXPECT_EQ(ListDataFiles(dir.path(), std::nullopt, 2026).size(), 1u);
}

TEST(FileList, FindFileRow) {
    std::vector<ListedFile> rows(5);
    const char* names[] = {"A", "B", "C", "D", "E"};
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i].name = names[i];
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(FindFileRow(rows, names[i]), i);
    EXPECT_EQ(FindFileRow(rows, "0"), -1);
    EXPECT_EQ(FindFileRow(rows, "F"), -1);
    EXPECT_EQ(FindFileRow(rows, "BB"), -1);
    EXPECT_EQ(FindFileRow({}, "A"), -1);
}

}  // namespace
}  // namespace ondavia
