/*
 * Checks how data files are recognised and vetted. It covers the packed size rule of a 79-byte
 * header plus whole 68-byte records, and the text layout told apart by line lengths and CR LF
 * breaks. It covers detection, which tries text before packed, and validation, which takes the
 * hundredths and lock flags from the file name or from the content. Bytes are built in memory with
 * the shared header and record builders, and only the detection test writes real files, into a
 * temporary folder.
 */
#include <gtest/gtest.h>

#include "core/data/layout.hpp"
#include "tests/support/builders.hpp"

namespace ondavia {
namespace {

using test::MakeHeader;
using test::MakeRecord;
using test::RecordFields;

// A size fits only as 79 plus a whole, non-zero number of 68-byte records: 147 is one record, 146
// and 148 miss by a byte, and a bare header of 79 or an empty file of 0 is refused.
TEST(Layout, PackedSizes) {
    EXPECT_FALSE(PackedSizeFits(146));
    EXPECT_TRUE(PackedSizeFits(147));
    EXPECT_FALSE(PackedSizeFits(148));
    EXPECT_TRUE(PackedSizeFits(79 + 68 * 1000));
    EXPECT_FALSE(PackedSizeFits(79 + 68 * 1000 + 1));
    EXPECT_FALSE(PackedSizeFits(79));
    EXPECT_FALSE(PackedSizeFits(0));
}

// Text needs a 79-character header and records of 68 characters (or 87 when extended), each
// followed by CR LF except possibly the last. A one-character change in any length, bare LF
// breaks, no breaks at all, or a header with no record each give no layout.
TEST(Layout, TextLayoutByLineLengths) {
    const std::string h = MakeHeader();
    RecordFields ext;
    ext.extended = true;
    struct Case {
        const char* what;
        std::string bytes;
        std::optional<FileLayout> mode;
    } cases[] = {
        {"68-character records", h + "\r\n" + MakeRecord() + "\r\n", FileLayout::Lines},
        {"87-character records", h + "\r\n" + MakeRecord(ext) + "\r\n", FileLayout::ExtendedLines},
        {"last line without break", h + "\r\n" + MakeRecord(), FileLayout::Lines},
        {"69-character record", h + "\r\n" + MakeRecord() + "X\r\n", std::nullopt},
        {"78-character header", h.substr(1) + "\r\n" + MakeRecord() + "\r\n", std::nullopt},
        {"bare line feeds", h + "\n" + MakeRecord() + "\n", std::nullopt},
        {"packed", h + MakeRecord(), std::nullopt},
        {"header only", h + "\r\n", std::nullopt},
    };
    // The case label is streamed into the failure message, so a failure names the case.
    for (const auto& c : cases)
        EXPECT_EQ(CheckTextLayoutBytes(c.bytes), c.mode) << c.what;
}

// Detection returns a layout only for a readable regular file whose bytes pass the text check or,
// failing that, the packed size rule.
TEST(Layout, DetectLayoutTriesTextThenPacked) {
    test::TempDir dir;
    const std::string h = MakeHeader();
    EXPECT_EQ(DetectLayout(dir.Write("a", h + "\r\n" + MakeRecord() + "\r\n")), FileLayout::Lines);
    EXPECT_EQ(DetectLayout(dir.Write("b", h + MakeRecord() + MakeRecord())), FileLayout::Packed);
    // A 69-character second line is not text, but the size may still fit the packed rule.
    std::string odd = h + "\r\n" + MakeRecord() + "X\r\n";
    // The odd file is 79+2+68+1+2 = 152 bytes, so 131 zeros bring it to 283 = 79 + 68*3, which the
    // packed rule accepts.
    odd += std::string(79 + 68 * 3 - odd.size(), '0');
    EXPECT_EQ(DetectLayout(dir.Write("c", odd)), FileLayout::Packed);
    // 79 + 68 + 1 = 148 bytes is neither text nor a whole number of records, so nothing is
    // detected.
    EXPECT_EQ(DetectLayout(dir.Write("d", h + MakeRecord() + "1")), std::nullopt);
    EXPECT_EQ(DetectLayout(dir.path() / "missing"), std::nullopt);
    EXPECT_EQ(DetectLayout(dir.path()), std::nullopt);  // a folder is not a data file
}

// Builds packed bytes with no line breaks, one record per value, each differing only in its
// hundredths field.
std::string WithHundredths(std::initializer_list<const char*> values) {
    std::string body = MakeHeader();
    for (const char* v : values) {
        RecordFields f;
        f.hundredths = v;
        body += MakeRecord(f);
    }
    return body;
}

// A non-zero hundredths value counts only while more data follows it, so a last record of 50 is
// ignored. A short third record makes the file invalid, but cutting into the sixth record still
// leaves it valid.
TEST(Layout, ValidateFindsHundredthsFromContent) {
    const char* plain = "20261210-12345678-01.TXT";
    const BlockSizes packed = SizesForMode(FileLayout::Packed);
    struct Case {
        const char* what;
        std::string bytes;
        bool valid, hundredths;
    } cases[] = {
        {"four 00 and a fifth", WithHundredths({"00", "00", "00", "00", "37"}), true, false},
        {"second 50, more follows", WithHundredths({"00", "50", "00"}), true, true},
        {"first 10, more follows", WithHundredths({"10", "20"}), true, true},
        {"last record 50, nothing follows", WithHundredths({"00", "00", "50"}), true, false},
        {"three 00", WithHundredths({"00", "00", "00"}), true, false},
        {"short header", MakeHeader().substr(0, 50), false, true},
        {"short third record", WithHundredths({"00", "00", "00"}).substr(0, 79 + 68 * 2 + 10),
         false, true},
        {"short sixth record is never read",
         WithHundredths({"00", "00", "00", "00", "00", "00"}).substr(0, 79 + 68 * 5 + 10), true,
         false},
    };
    // Hundredths is checked only for valid results, and every case here expects the lock flag to
    // stay off.
    for (const auto& c : cases) {
        Validation v = ValidateDataBytes(plain, c.bytes, packed);
        EXPECT_EQ(v.valid, c.valid) << c.what;
        if (v.valid) {
            EXPECT_EQ(v.hundredths, c.hundredths) << c.what;
        }
        EXPECT_FALSE(v.locked) << c.what;
    }
}

// A type letter in the name decides the result before any bytes are read: S gives valid, no
// hundredths and unlocked even with empty bytes. N gives valid, hundredths and locked for a path
// that does not exist.
TEST(Layout, ValidateTakesTypeLettersWithoutReading) {
    Validation s = ValidateDataBytes("20261210-12345678-S-01-ABCDEFG.TXT", "",
                                     SizesForMode(FileLayout::Packed));
    EXPECT_TRUE(s.valid);
    EXPECT_FALSE(s.hundredths);
    EXPECT_FALSE(s.locked);
    Validation n = ValidateDataFile("20261210-12345678-N-01-ABCDEFG.TXT", "/does/not/exist",
                                    SizesForMode(FileLayout::Lines));
    EXPECT_TRUE(n.valid);
    EXPECT_TRUE(n.hundredths);
    EXPECT_TRUE(n.locked);
    // Without a type letter the file must be read, so a missing path makes the name invalid.
    EXPECT_FALSE(ValidateDataFile("20261210-12345678-01.TXT", "/does/not/exist",
                                  SizesForMode(FileLayout::Lines))
                     .valid);
}

}  // namespace
}  // namespace ondavia
