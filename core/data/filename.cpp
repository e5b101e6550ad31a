/*
 * Checks data file names (cp949 bytes, folded to upper case) against a table of fixed-width forms
 * and reads the type letter that some forms carry. CheckDataFileName picks the form by length,
 * then checks the separators, the eight-digit date, the two-character number and the letter.
 * IntervalFromName, LockedNameOf and UnlockedNameOf read or swap that letter, which sits sixteen
 * characters from the end in each form that has one.
 */
#include "core/data/filename.hpp"

#include <cctype>

#include "core/common/datetime.hpp"
#include "core/common/text.hpp"

namespace ondavia {

namespace {

// Positions are 1-based, as in the table below: the length-34 form has separators at 9, 18, 20 and
// 23, the number at 21-22 and the type letter at 19.
struct NameForm {
    size_t length;
    size_t seps[4];  // 1-based positions of "-" or "_", 0 for unused
    size_t numberPos;
    size_t typePos;  // 0 when the form has no type letter
};

constexpr NameForm kForms[] = {
    {24, {9, 18, 0, 0}, 19, 0},    {28, {9, 22, 0, 0}, 23, 0},    {34, {9, 18, 20, 23}, 21, 19},
    {35, {9, 19, 21, 24}, 22, 20}, {38, {9, 22, 24, 27}, 25, 23},
};

bool IsTypeLetter(char c) {
    switch (c) {
        case 'C':
        case 'M':
        case 'N':
        case 'S':
        case 'X':
        case 'Y':
            return true;
        default:
            return false;
    }
}

}  // namespace

std::optional<DataFileName> CheckDataFileName(std::string_view cp949Name, int pivotYear) {
    std::string upper = UpperCp949(cp949Name);
    const NameForm* form = nullptr;
    // The lengths in the table all differ, so at most one form matches; a name of any other length
    // is refused.
    for (const NameForm& f : kForms)
        if (f.length == upper.size()) form = &f;
    if (!form) return std::nullopt;
    // ".TXT" must occur only at the end.
    if (upper.find(".TXT") != upper.size() - 4) return std::nullopt;
    for (size_t sep : form->seps)
        if (sep && upper[sep - 1] != '-' && upper[sep - 1] != '_') return std::nullopt;
    for (size_t i = 0; i < 8; ++i)
        if (upper[i] < '0' || upper[i] > '9') return std::nullopt;
    // The first eight characters, already checked as digits, are rewritten from yyyymmdd to
    // yyyy-mm-dd so that the shared date check, with the pivot year, can judge them.
    std::string date = upper.substr(0, 4) + "-" + upper.substr(4, 2) + "-" + upper.substr(6, 2);
    if (!IsDateTimeText(date, pivotYear)) return std::nullopt;
    if (!IsIntegerText(std::string_view(upper).substr(form->numberPos - 1, 2))) return std::nullopt;
    DataFileName result;
    if (form->typePos) {
        result.typeLetter = upper[form->typePos - 1];
        if (!IsTypeLetter(result.typeLetter)) return std::nullopt;
    }
    result.workDate = upper.substr(0, 8);
    result.upperName = std::move(upper);
    return result;
}

NameInterval IntervalFromName(std::string_view upperName) {
    NameInterval r;
    size_t n = upperName.size();
    // Only the three forms with a type letter give a known interval. For them n - 16 is the
    // letter's index: 34 - 16 = 18, which is the 1-based position 19 in the table.
    if (n != 34 && n != 35 && n != 38) return r;
    char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(upperName[n - 16])));
    r.known = true;
    // hundredths is false for M, S and X, and locked is true for M, N, X and Y, so C gives
    // hundredths and unlocked.
    r.hundredths = !(letter == 'M' || letter == 'S' || letter == 'X');
    r.locked = letter == 'M' || letter == 'N' || letter == 'X' || letter == 'Y';
    return r;
}

namespace {
std::optional<std::string> SwapLetter(std::string_view upperName, char from1, char to1, char from2,
                                      char to2) {
    size_t n = upperName.size();
    if (n != 34 && n != 35 && n != 38) return std::nullopt;
    std::string name(upperName);
    char& letter = name[n - 16];
    char c = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    // Only the two given letters swap. Any other letter, one already swapped included, gives
    // nullopt, so locking a locked name fails.
    if (c == from1)
        letter = to1;
    else if (c == from2)
        letter = to2;
    else
        return std::nullopt;
    return name;
}
}  // namespace

std::optional<std::string> LockedNameOf(std::string_view upperName) {
    return SwapLetter(upperName, 'S', 'X', 'C', 'Y');
}

std::optional<std::string> UnlockedNameOf(std::string_view upperName) {
    return SwapLetter(upperName, 'X', 'S', 'Y', 'C');
}

// Only the low byte of the name's checksum is kept.
unsigned char LockKey(std::string_view upperName) {
    return static_cast<unsigned char>(NameChecksum(upperName) & 0xFF);
}

}  // namespace ondavia
