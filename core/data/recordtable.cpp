/*
 * Keeps the record table as a list of 32-bit entries whose top two bits tag each one as a file
 * row, a gap record or a record given whole to Add; the full record is built from that source only
 * when asked for. During a load, AddRecords appends each row to the shared GridRows. For 1-second
 * data, FollowClock first pushes gap records for the missing seconds before that row. Sort then
 * orders the entries by time key, comparing packed numbers unless Add has put records in, and
 * comparing key texts otherwise. FindRecord and Lookup binary-search that order, and ItemDateTime
 * reads digits straight from row stamps or gap texts.
 */
#include "core/data/recordtable.hpp"

#include <algorithm>
#include <array>
#include <cstring>

#include "core/common/fileio.hpp"

namespace ondavia {

namespace {

// Acceleration in g truncated toward zero to hundredths.
std::optional<double> ToG(double metresPerSecond2) {
    // GHundredths gives whole hundredths of g or nothing. When it gives nothing, AddRecords
    // refuses the row, and Build and ItemChartFields fall back to 0.
    auto h = GHundredths(metresPerSecond2);
    if (!h) return std::nullopt;
    return static_cast<double>(*h) / 100.0;
}

}  // namespace

// All four lists are emptied together: the index packed into each entry is only meaningful against
// the list it was taken from.
void TDTG_CLASS::Clear() {
    entries_.clear();
    rows_.clear();
    gaps_.clear();
    added_.clear();
}

// The index is taken from added_.size() before the push, so it names the record about to be
// stored. Any added record turns NumericKeys off, and from then on Sort and FindRecord compare key
// texts.
void TDTG_CLASS::Add(const TDTG_RECORD& record) {
    entries_.push_back(kAdded | static_cast<std::uint32_t>(added_.size()));
    added_.push_back(record);
}

// Only entries and rows are reserved. Gap records and added records grow on their own as they are
// pushed.
void TDTG_CLASS::Reserve(size_t n) {
    entries_.reserve(n);
    PrepareForFilling(entries_.data(), entries_.capacity() * sizeof(std::uint32_t));
    rows_.reserve(n);
}

void TDTG_CLASS::ShrinkToFit() {
    // A buffer is shrunk only when more than a quarter of its size is spare. With 1000 entries, a
    // capacity of 1300 is given back, while a capacity of 1250 is kept.
    if (entries_.capacity() > entries_.size() + entries_.size() / 4) entries_.shrink_to_fit();
    if (gaps_.capacity() > gaps_.size() + gaps_.size() / 4) gaps_.shrink_to_fit();
    rows_.shrink_to_fit();
}

size_t TDTG_CLASS::MemoryBytes() const {
    // Capacities, not sizes, are counted: this is what the vectors hold, not what they use.
    return entries_.capacity() * sizeof(std::uint32_t) + rows_.MemoryBytes() +
           gaps_.capacity() * sizeof(GapRecord) + added_.capacity() * sizeof(TDTG_RECORD);
}

// Writes a record's time key without building the record. A row writes it through GridRows, and an
// added record copies its InfoTime. The caller's buffer must take the longest of these.
size_t TDTG_CLASS::WriteEntryKey(std::uint32_t entry, char* buf) const {
    const size_t index = entry & ~kKindMask;
    switch (entry & kKindMask) {
        case kFromRow:
            return rows_.WriteTimeKey(index, buf);
        case kGap:
            // A gap text is "yy-mm-dd hh:nn:ss", so the 8 bytes from offset 9 are its "hh:nn:ss".
            std::copy_n(gaps_[index].dateTime + 9, 8, buf);
            return 8;
        default: {
            std::string_view key = added_[index].InfoTime.View();
            std::copy(key.begin(), key.end(), buf);
            return key.size();
        }
    }
}

// Builds a full record from the entry's source. Fields a source does not set keep the zeros of a
// default TDTG_RECORD.
TDTG_RECORD TDTG_CLASS::Build(std::uint32_t entry) const {
    const size_t index = entry & ~kKindMask;
    TDTG_RECORD r;
    switch (entry & kKindMask) {
        case kFromRow: {
            const GridRow row = rows_[index];
            char dateTime[24];
            size_t length = row.WriteDateTimeText(dateTime);
            // In 0.01-second data the trailing '0' gives InfoDateTime its ".zz0" ending. InfoTime
            // is then the 11 bytes "hh:nn:ss.zz" from offset 9, or 8 bytes in 1-second data.
            if (row.hundredths) dateTime[length++] = '0';
            r.InfoDateTime.Assign(std::string_view(dateTime, length));
            r.InfoTime.Assign(std::string_view(dateTime + 9, row.hundredths ? 11 : 8));
            r.Speed = static_cast<std::uint16_t>(row.speed);
            r.RPM = static_cast<std::uint16_t>(row.rpm);
            r.Brake = static_cast<std::uint8_t>(rows_.BrakeDigit(index));
            r.Km = row.km;
            r.TotKm = row.totKm;
            r.GpsX = row.gpsX;
            r.GpsY = row.gpsY;
            r.GpsAngle = static_cast<std::uint16_t>(row.azimuth);
            // Both were checked when the record was added.
            r.Gx = ToG(row.gx).value_or(0);
            r.Gy = ToG(row.gy).value_or(0);
            r.State = static_cast<std::uint8_t>(row.state);
            // Engine 1.0 marks a record read from the file; gap records get 0.2 below.
            r.Engine = 1.0;
            return r;
        }
        // A gap record has only its time and the distances of the row after the gap; speed, RPM,
        // position and G stay zero.
        case kGap: {
            const GapRecord& g = gaps_[index];
            const GridRow row = rows_[g.row];
            r.Km = row.km;
            r.TotKm = row.totKm;
            r.Engine = 0.2;
            r.InfoDateTime.Assign(std::string_view(g.dateTime, sizeof g.dateTime));
            r.InfoTime.Assign(std::string_view(g.dateTime + 9, 8));
            return r;
        }
        default:
            // An added record is returned as a copy of the one stored.
            return added_[index];
    }
}

TDTG_RECORD TDTG_CLASS::Item(int index) const { return Build(Entry(index)); }

// Follows Build case by case, but reads a row's motion fields through MotionAt so that no texts or
// positions are made. A gap gives the Km of the row after it and zero for the other fields.
TDTG_CLASS::ChartFields TDTG_CLASS::ItemChartFields(int index) const {
    const std::uint32_t entry = Entry(index);
    const size_t at = entry & ~kKindMask;
    ChartFields f;
    switch (entry & kKindMask) {
        case kFromRow: {
            const GridRows::Motion m = rows_.MotionAt(at);
            f.Speed = static_cast<std::uint16_t>(m.speed);
            f.RPM = static_cast<std::uint16_t>(m.rpm);
            f.Brake = static_cast<std::uint8_t>(rows_.BrakeDigit(at));
            f.Km = m.km;
            f.Gx = ToG(m.gx).value_or(0);
            f.Gy = ToG(m.gy).value_or(0);
            f.Engine = 1.0;
            return f;
        }
        case kGap:
            f.Km = rows_.MotionAt(gaps_[at].row).km;
            f.Engine = 0.2;
            return f;
        default: {
            const TDTG_RECORD& r = added_[at];
            f.Speed = r.Speed;
            f.RPM = r.RPM;
            f.Brake = r.Brake;
            f.Km = r.Km;
            f.Gx = r.Gx;
            f.Gy = r.Gy;
            f.Engine = r.Engine;
            return f;
        }
    }
}

namespace {

unsigned char FoldCase(char c) {
    // Only ASCII 'a'..'z' change; every other byte, cp949 lead and trail bytes included, is
    // returned unchanged.
    const auto u = static_cast<unsigned char>(c);
    return u >= 'a' && u <= 'z' ? static_cast<unsigned char>(u - 32) : u;
}

// The bytes of a key at the given positions, case-folded, as one number.
template <size_t N>
std::uint64_t FoldedNumber(const char* text, const std::array<std::uint8_t, N>& at) {
    // One byte per position, with the first position in the top byte, so comparing two numbers
    // compares their bytes in order; eight positions fill exactly 64 bits. For example, "12:34:56"
    // with kSecondKeyBytes packs '1','2','3','4','5','6'.
    std::uint64_t n = 0;
    for (std::uint8_t i : at)
        n = n << 8 | FoldCase(text[i]);
    return n;
}

// Where the variable bytes of a key text are: "hh:nn:ss" and "hh:nn:ss.zz".
constexpr std::array<std::uint8_t, 6> kSecondKeyBytes = {0, 1, 3, 4, 6, 7};
constexpr std::array<std::uint8_t, 8> kHundredthKeyBytes = {0, 1, 3, 4, 6, 7, 9, 10};
// The same bytes in a row's stamp ("yymmddhhnnsszz") and a gap record's
// "yy-mm-dd hh:nn:ss".
constexpr std::array<std::uint8_t, 6> kStampSecondBytes = {6, 7, 8, 9, 10, 11};
// In a stamp "yymmddhhnnsszz" the time starts at byte 6 and has no separators.
constexpr std::array<std::uint8_t, 8> kStampHundredthBytes = {6, 7, 8, 9, 10, 11, 12, 13};
// In "yy-mm-dd hh:nn:ss" the time starts at byte 9, and the ':' bytes at 11 and 14 are skipped.
constexpr std::array<std::uint8_t, 6> kGapKeyBytes = {9, 10, 12, 13, 15, 16};

// The key number is computed once per entry, so the merge passes never read stamps again.
struct KeyedEntry {
    std::uint64_t key;
    std::uint32_t entry;
};

// A stable sort that merges the runs already in order: a file that crosses
// midnight or whose clock stepped back a few times is a few runs, so this is
// close to one pass over the records.
void MergeRuns(std::vector<KeyedEntry>& items) {
    // bounds holds the start of every run, a new run beginning wherever the key drops, followed by
    // n. Two bounds or fewer means one run or none, so the entries are already in order.
    const size_t n = items.size();
    std::vector<size_t> bounds{0};
    for (size_t i = 1; i < n; ++i)
        if (items[i].key < items[i - 1].key) bounds.push_back(i);
    bounds.push_back(n);
    if (bounds.size() <= 2) return;
    std::vector<KeyedEntry> other(n);
    auto less = [](const KeyedEntry& a, const KeyedEntry& b) { return a.key < b.key; };
    // Each pass merges runs 0+1, 2+3 and so on into other, halving the run count. With bounds
    // {0,5,9,12,n} the first pass gives {0,9,n} and the second gives {0,n}.
    while (bounds.size() > 2) {
        std::vector<size_t> merged{0};
        size_t k = 0;
        for (; k + 2 < bounds.size(); k += 2) {
            // std::merge takes from the first run on equal keys: stable.
            std::merge(items.begin() + static_cast<std::ptrdiff_t>(bounds[k]),
                       items.begin() + static_cast<std::ptrdiff_t>(bounds[k + 1]),
                       items.begin() + static_cast<std::ptrdiff_t>(bounds[k + 1]),
                       items.begin() + static_cast<std::ptrdiff_t>(bounds[k + 2]),
                       other.begin() + static_cast<std::ptrdiff_t>(bounds[k]), less);
            merged.push_back(bounds[k + 2]);
        }
        // With an odd number of runs, the last one is copied into other unchanged and closes the
        // new bounds with n. Every pass therefore writes all n items before the swap.
        if (k + 1 < bounds.size()) {
            std::copy(items.begin() + static_cast<std::ptrdiff_t>(bounds[k]), items.end(),
                      other.begin() + static_cast<std::ptrdiff_t>(bounds[k]));
            if (merged.back() != n) merged.push_back(n);
        }
        items.swap(other);
        bounds.swap(merged);
    }
}

}  // namespace

// Used only where NumericKeys holds, so every entry is a row or a gap. Gaps exist only in 1-second
// data, so within one table all keys have the same byte count.
std::uint64_t TDTG_CLASS::KeyNumber(std::uint32_t entry) const {
    const size_t index = entry & ~kKindMask;
    if ((entry & kKindMask) == kGap) return FoldedNumber(gaps_[index].dateTime, kGapKeyBytes);
    const char* stamp = rows_.Stamp(index);
    return rows_.Hundredths(index) ? FoldedNumber(stamp, kStampHundredthBytes)
                                   : FoldedNumber(stamp, kStampSecondBytes);
}

// The table's key shape is taken from its first row. In 1-second data "08:15:30" gets a number,
// while "8:15:30" or "08:15:30.00" gets none.
std::optional<std::uint64_t> TDTG_CLASS::QueryNumber(std::string_view key) const {
    if (rows_.empty()) return std::nullopt;
    const bool hundredths = rows_.Hundredths(0);
    if (key.size() != (hundredths ? 11u : 8u) || key[2] != ':' || key[5] != ':' ||
        (hundredths && key[8] != '.'))
        return std::nullopt;
    return hundredths ? FoldedNumber(key.data(), kHundredthKeyBytes)
                      : FoldedNumber(key.data(), kSecondKeyBytes);
}

void TDTG_CLASS::SortTexts() {
    // Each comparison rebuilds both key texts in stack buffers, which is why this path is kept for
    // tables that hold added records.
    auto less = [this](std::uint32_t a, std::uint32_t b) {
        char ka[24], kb[24];
        return CompareKeys(std::string_view(ka, WriteEntryKey(a, ka)),
                           std::string_view(kb, WriteEntryKey(b, kb))) < 0;
    };
    // An ordered table is left alone; otherwise stable_sort keeps equal keys in file order.
    if (!std::is_sorted(entries_.begin(), entries_.end(), less))
        std::stable_sort(entries_.begin(), entries_.end(), less);
}

void TDTG_CLASS::Sort() {
    if (!NumericKeys()) {
        SortTexts();
        return;
    }
    // One number per record: the usual file is in order already.
    bool sorted = true;
    std::uint64_t previous = 0;
    for (size_t i = 0; i < entries_.size() && sorted; ++i) {
        const std::uint64_t key = KeyNumber(entries_[i]);
        // Equal neighbours count as in order, so repeated seconds do not force a sort.
        sorted = i == 0 || previous <= key;
        previous = key;
    }
    if (sorted) return;
    // Entries are in file order (gap records before the row after them),
    // so a stable sort keeps equal keys in their file order.
    std::vector<KeyedEntry> items(entries_.size());
    for (size_t i = 0; i < entries_.size(); ++i)
        items[i] = {KeyNumber(entries_[i]), entries_[i]};
    MergeRuns(items);
    for (size_t i = 0; i < items.size(); ++i)
        entries_[i] = items[i].entry;
}

int TDTG_CLASS::FindRecord(std::string_view key) const {
    // Both searches assume Sort has run since the last change. An empty table gives high = -1 and
    // returns -1 at once.
    int low = 0, high = Count() - 1;
    if (NumericKeys()) {
        const std::optional<std::uint64_t> wanted = QueryNumber(key);
        // A key of another shape equals no key of this table.
        if (!wanted) return -1;
        while (low <= high) {
            const int mid = low + (high - low) / 2;
            const std::uint64_t at = KeyNumber(Entry(mid));
            if (at == *wanted) return mid;
            if (at < *wanted)
                low = mid + 1;
            else
                high = mid - 1;
        }
        return -1;
    }
    char buf[24];
    while (low <= high) {
        const int mid = low + (high - low) / 2;
        // CompareKeys is given the record's key first, so c < 0 means the wanted key lies after
        // mid.
        const int c = CompareKeys(std::string_view(buf, WriteKey(mid, buf)), key);
        if (c == 0) return mid;
        if (c < 0)
            low = mid + 1;
        else
            high = mid - 1;
    }
    return -1;
}

std::optional<TDTG_RECORD> TDTG_CLASS::Lookup(std::string_view key) const {
    const int index = FindRecord(key);
    if (index < 0) return std::nullopt;
    return Item(index);
}

namespace {

// Two decimal digits at p, or -1.
int TwoDigits(const char* p) {
    // The subtraction is done unsigned, so a byte below '0' wraps to a large value and the single
    // <= 9 test rejects bytes on both sides of the digits.
    const auto a = static_cast<unsigned>(p[0] - '0'), b = static_cast<unsigned>(p[1] - '0');
    return a <= 9 && b <= 9 ? static_cast<int>(a * 10 + b) : -1;
}

// The date-time of "yy mm dd hh nn ss [zz]" digit pairs, read as the text
// "yy-mm-dd hh:nn:ss[.zz0]" is read; nullopt when a pair is not two digits
// (the caller then reads the text) through found = false.
std::optional<DateTime> DigitsDateTime(const int (&pairs)[7], bool hundredths, int pivotYear,
                                       bool& found) {
    // found tells "a pair is not digits" apart from "digits but not a real date-time". Only the
    // first case sends the caller back to the text.
    found = false;
    for (int i = 0; i < (hundredths ? 7 : 6); ++i)
        if (pairs[i] < 0) return std::nullopt;
    found = true;
    // Two-digit years are placed in the hundred years around the pivot.
    const int threshold = pivotYear - 50;
    // The window runs from pivotYear-50 over the next hundred years. With pivot 2000 the threshold
    // is 1950: yy=50 gives 1950, and yy=49 gives 1949, which is moved up to 2049.
    int year = threshold - threshold % 100 + pairs[0];
    if (year < threshold) year += 100;
    const std::optional<std::int64_t> day = EncodeDate(year, pairs[1], pairs[2]);
    // Digits that form no real date or time give nullopt with found still true, and the caller
    // returns that nullopt as it is.
    if (!day || pairs[3] > 23 || pairs[4] > 59 || pairs[5] > 59) return std::nullopt;
    const std::int64_t ms =
        ((pairs[3] * 60LL + pairs[4]) * 60 + pairs[5]) * 1000 + (hundredths ? pairs[6] * 10 : 0);
    return ComposeDateTime(*day, ms);
}

}  // namespace

// A row stamp is read as seven pairs at a stride of 2, and a gap text as six pairs at a stride of
// 3, skipping its separators. Added records are parsed from their text, and only rows can carry
// hundredths.
std::optional<DateTime> TDTG_CLASS::ItemDateTime(int index, int pivotYear) const {
    const std::uint32_t entry = Entry(index);
    const size_t at = entry & ~kKindMask;
    int pairs[7] = {-1, -1, -1, -1, -1, -1, -1};
    bool hundredths = false;
    switch (entry & kKindMask) {
        case kFromRow: {
            const char* stamp = rows_.Stamp(at);
            hundredths = rows_.Hundredths(at);
            for (size_t i = 0; i < 7; ++i)
                pairs[i] = TwoDigits(stamp + 2 * i);
            break;
        }
        case kGap: {
            const char* text = gaps_[at].dateTime;
            for (size_t i = 0; i < 6; ++i)
                pairs[i] = TwoDigits(text + 3 * i);
            break;
        }
        default:
            return TryParseDateTime(added_[at].InfoDateTime.View(), pivotYear);
    }
    bool found = false;
    std::optional<DateTime> value = DigitsDateTime(pairs, hundredths, pivotYear, found);
    if (found) return value;
    // Bytes other than digits: read the text as it is shown.
    return TryParseDateTime(Item(index).InfoDateTime.View(), pivotYear);
}

namespace {

bool IsDigits(const char* p, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (p[i] < '0' || p[i] > '9') return false;
    return true;
}

// True when stamp is the same second as previous or the one after it within
// the same minute (both all digits): previous being a date-time, so is stamp,
// and there is no gap between them.
bool SameOrNextSecond(const char* previous, const char* stamp) {
    // The first ten bytes, "yymmddhhnn", must be identical, so a step from :59 to the next minute
    // returns false and goes through the date arithmetic in FollowClock. The now <= 59 test keeps
    // an impossible second off the fast path.
    if (!IsDigits(stamp, 12) || !IsDigits(previous, 12)) return false;
    if (std::memcmp(previous, stamp, 10) != 0) return false;
    const int before = (previous[10] - '0') * 10 + (previous[11] - '0');
    const int now = (stamp[10] - '0') * 10 + (stamp[11] - '0');
    return now <= 59 && (now == before || now == before + 1);
}

// The date-time of a stamp's first twelve bytes; a "_" reads as "0".
std::optional<DateTime> StampDateTime(const char* stamp, int pivotYear) {
    // Twelve stamp bytes plus five separators fill the 17 bytes of "yy-mm-dd hh:nn:ss".
    static constexpr char kSeparators[5] = {'-', '-', ' ', ':', ':'};
    char text[17];
    char* out = text;
    for (int i = 0; i < 6; ++i) {
        for (int j = 0; j < 2; ++j) {
            const char c = stamp[2 * i + j];
            *out++ = c == '_' ? '0' : c;
        }
        if (i < 5) *out++ = kSeparators[i];
    }
    return TryParseDateTime(std::string_view(text, sizeof text), pivotYear);
}

}  // namespace

void TDTG_CLASS::FollowClock(const GridRow& row, GapState& gap, int pivotYear,
                             std::uint32_t rowIndex) {
    // The usual case, same second or the next: only the stamp is stored, and computing its
    // date-time is put off until a record breaks the chain.
    if (gap.hasPrevious && SameOrNextSecond(gap.previousStamp, row.stamp)) {
        std::copy_n(row.stamp, sizeof gap.previousStamp, gap.previousStamp);
        gap.previousPending = true;
        return;
    }
    // The deferred date-time is worked out now. A stamp that turns out not to be a real date-time
    // clears hasPrevious, so no gap is filled from it.
    if (gap.hasPrevious && gap.previousPending) {
        auto previous = StampDateTime(gap.previousStamp, pivotYear);
        gap.hasPrevious = previous.has_value();
        if (previous) gap.previous = *previous;
        gap.previousPending = false;
    }
    // A stamp that is not a date-time breaks the chain of seconds instead
    // of filling a gap from or to day zero.
    std::optional<DateTime> cur = StampDateTime(row.stamp, pivotYear);
    if (cur && gap.hasPrevious) {
        std::int64_t span = SecondsBetween64(gap.previous, *cur);
        // A gap is filled only when span is 2 or more, within a day, and small enough that all
        // span-1 records fit in the budget; otherwise none are added. A clock that stood still or
        // stepped back gives span <= 1 and adds nothing.
        if (span > 1 && span <= kMaxFilledGapSeconds && gap.filled + (span - 1) <= gap.maxFilled) {
            DateTime limit = SubtractSeconds(1, *cur);
            DateTime previous = gap.previous;
            GapRecord g{};
            g.row = rowIndex;
            // Each gap record is tied to rowIndex, the row appended right after. With previous
            // 08:00:10 and cur 08:00:14, limit is 08:00:13 and the records are 11, 12 and 13.
            while (previous < limit && gap.filled < gap.maxFilled) {
                ++gap.filled;
                previous = AddSeconds(1, previous);
                WriteDateTimeSeconds(previous, g.dateTime);
                entries_.push_back(kGap | static_cast<std::uint32_t>(gaps_.size()));
                gaps_.push_back(g);
            }
        }
    }
    // The current stamp becomes the previous one whether or not it was a date-time, and is
    // computed here, so nothing is left pending.
    gap.hasPrevious = cur.has_value();
    if (cur) gap.previous = *cur;
    std::copy_n(row.stamp, sizeof gap.previousStamp, gap.previousStamp);
}

bool TDTG_CLASS::AddRecords(const GridRow& row, std::string_view block, const ParseContext& ctx,
                            GapState& gap, int pivotYear) {
    // The brake digit is the 33rd byte of the block.
    const char brakeDigit = block[32];
    if (brakeDigit < '0' || brakeDigit > '9') return false;
    if (!ToG(row.gx) || !ToG(row.gy)) return false;
    // All checks come before any change, so a refused row leaves the table as it was. Indexes must
    // stay below 2^30 to leave the two kind bits free.
    if (rows_.size() >= (size_t{1} << 30) || gaps_.size() >= (size_t{1} << 30)) return false;
    const auto rowIndex = static_cast<std::uint32_t>(rows_.size());

    // Gaps are followed only in 1-second data, and before the append. The gap entries therefore
    // precede the row's entry, and rowIndex, read before the append, is the index that row
    // receives.
    if (!ctx.hundredths) FollowClock(row, gap, pivotYear, rowIndex);

    rows_.Append(row, brakeDigit - '0');
    entries_.push_back(kFromRow | rowIndex);
    return true;
}

}  // namespace ondavia
