/*
 * Checks how data-file names are judged and rewritten. CheckDataFileName takes a name plus a fixed
 * second argument, and either rejects the name or returns its work date, its upper-cased form and
 * its type letter. IntervalFromName turns that letter into known, hundredths and locked flags.
 * LockedNameOf and UnlockedNameOf swap the unlocked letters S and C with the locked X and Y.
 * LockKey is checked against a byte sum modulo 256.
 */
#include <gtest/gtest.h>

#include "core/common/cp949.hpp"
#include "core/data/filename.hpp"

namespace ondavia {
namespace {

// Passed unchanged to every CheckDataFileName call, so every case is judged against the same
// value.
constexpr int kPivot = 2026;

// Accepted names come in byte lengths 24, 28, 34, 35 and 38. A form without a letter expects
// letter 0, and a lower-case letter comes back upper-cased.
TEST(DataFileName, AcceptsTheFiveFormsOnly) {
    struct Case {
        const char* name;
        bool accepted;
        char letter;
    } cases[] = {
        {"20261210-12345678-01.TXT", true, 0},                  // 24
        {"20261210_123456789012_01.txt", true, 0},              // 28, lower-case extension
        {"20261210-12345678-S-01-ABCDEFG.TXT", true, 'S'},      // 34
        {"20261210-123456789-C-01-ABCDEFG.TXT", true, 'C'},     // 35
        {"20261210-123456789012-x-01-ABCDEFG.TXT", true, 'X'},  // 38, lower-case letter
        {"20261210-12345678-M-01-ABCDEFG.TXT", true, 'M'},
        {"20261210-12345678-N-01-ABCDEFG.TXT", true, 'N'},
        {"20261210-12345678-Y-01-ABCDEFG.TXT", true, 'Y'},
        {"20261210-12345678- 1.TXT", true, 0},  // number " 1" trims to an integer
        {"20261210-1234567-01.TXT", false, 0},  // 23: no such form
        {"20261210-12345678-01.TX", false, 0},
        {"20261210-12345678-01.DAT", false, 0},
        {"20261310-12345678-01.TXT", false, 0},  // month 13
        {"20260229-12345678-01.TXT", false, 0},  // not a leap year
        {"2026121A-12345678-01.TXT", false, 0},
        {"20261210-12345678-AB.TXT", false, 0},            // number not an integer
        {"20261210-12345678-Q-01-ABCDEFG.TXT", false, 0},  // letter outside C M N S X Y
        {"20261210+12345678-01.TXT", false, 0},            // separator
        {"20261210-1234.TXT-01.TXT", false, 0},            // ".TXT" before the end
    };
    for (const Case& c : cases) {
        auto n = CheckDataFileName(c.name, kPivot);
        EXPECT_EQ(n.has_value(), c.accepted) << c.name;
        if (n) {
            EXPECT_EQ(n->typeLetter, c.letter) << c.name;
            EXPECT_EQ(n->workDate, "20261210");
            // The ".txt" case passes this check too, so upperName is the name upper-cased, not a
            // copy of it.
            EXPECT_EQ(n->upperName.substr(n->upperName.size() - 4), ".TXT");
        }
    }
    // Lengths are counted in cp949 bytes: two Hangul syllables fill four identifier bytes.
    auto korean = Utf8ToCp949("20261210-서울1234-01.TXT");
    // In cp949, "20261210-" (9 bytes) plus 서울1234 (4 + 4) plus "-01.TXT" (7) makes 24 bytes, the
    // first form. The same text in UTF-8 would be 26 bytes, which is none of the accepted lengths.
    ASSERT_TRUE(korean);
    EXPECT_TRUE(CheckDataFileName(*korean, kPivot));
}

// S and C are unlocked, and M, N, X and Y are locked; C, N and Y carry hundredths. A lower-case
// letter reads the same, and a name without a letter gives known false with both flags false.
TEST(DataFileName, TypeLetterTellsIntervalAndLock) {
    struct Case {
        const char* name;
        bool known, hundredths, locked;
    } cases[] = {
        {"20261210-12345678-S-01-ABCDEFG.TXT", true, false, false},
        {"20261210-12345678-C-01-ABCDEFG.TXT", true, true, false},
        {"20261210-12345678-M-01-ABCDEFG.TXT", true, false, true},
        {"20261210-12345678-N-01-ABCDEFG.TXT", true, true, true},
        {"20261210-12345678-X-01-ABCDEFG.TXT", true, false, true},
        {"20261210-12345678-Y-01-ABCDEFG.TXT", true, true, true},
        {"20261210-12345678-s-01-ABCDEFG.TXT", true, false, false},
        {"20261210-12345678-01.TXT", false, false, false},
    };
    for (const Case& c : cases) {
        NameInterval n = IntervalFromName(c.name);
        EXPECT_EQ(n.known, c.known) << c.name;
        EXPECT_EQ(n.hundredths, c.hundredths) << c.name;
        EXPECT_EQ(n.locked, c.locked) << c.name;
    }
}

TEST(DataFileName, LockedNamesAndKey) {
    EXPECT_EQ(LockedNameOf("20261210-12345678-S-01-ABCDEFG.TXT"),
              "20261210-12345678-X-01-ABCDEFG.TXT");
    EXPECT_EQ(LockedNameOf("20261210-12345678-C-01-ABCDEFG.TXT"),
              "20261210-12345678-Y-01-ABCDEFG.TXT");
    EXPECT_EQ(UnlockedNameOf("20261210-12345678-X-01-ABCDEFG.TXT"),
              "20261210-12345678-S-01-ABCDEFG.TXT");
    EXPECT_EQ(UnlockedNameOf("20261210-12345678-Y-01-ABCDEFG.TXT"),
              "20261210-12345678-C-01-ABCDEFG.TXT");
    // M is already locked and the letterless name has no letter to swap, so both calls give an
    // empty result.
    EXPECT_FALSE(LockedNameOf("20261210-12345678-M-01-ABCDEFG.TXT"));
    EXPECT_FALSE(UnlockedNameOf("20261210-12345678-01.TXT"));
    const std::string name = "20261210-12345678-X-01-ABCDEFG.TXT";
    int sum = 0;
    // Each byte is summed as unsigned, so cp949 bytes above 127 add to the sum instead of lowering
    // it.
    for (char c : name)
        sum += static_cast<unsigned char>(c);
    EXPECT_EQ(LockKey(name), sum % 256);
    // This holds for this name only; a name whose byte sum is a multiple of 256 would give 0.
    EXPECT_NE(LockKey(name), 0);
}

}  // namespace
}  // namespace ondavia
