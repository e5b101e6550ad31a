// The record table: the records the chart, the detailed graph, the map and
// the reports walk or look up by time, gap records included.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/common/datetime.hpp"
#include "core/data/gridrow.hpp"
#include "core/data/gridrows.hpp"

namespace ondavia {

struct TDTG_RECORD {
    std::int32_t Km = 0;
    std::int32_t TotKm = 0;
    std::uint16_t Speed = 0;
    std::uint16_t RPM = 0;
    std::uint16_t GpsAngle = 0;
    std::uint8_t Brake = 0;
    std::uint8_t State = 0;
    double GpsX = 0, GpsY = 0, Gx = 0, Gy = 0, Engine = 0;
    FixedText<12> InfoTime;      // the time key: "hh:nn:ss" or "hh:nn:ss.zz"
    FixedText<21> InfoDateTime;  // "yy-mm-dd hh:nn:ss", or with ".zz0" for 0.01-second data
};

// Gaps longer than this are not filled: a clock jump of days would otherwise
// make millions of entries.
inline constexpr std::int64_t kMaxFilledGapSeconds = 86'400;
// Nor is a gap that would take the file's gap records past one day's worth: a
// clock that jumps a day forward and back again, over and over, would
// otherwise add a day of records for every jump.
inline constexpr std::int64_t kMaxGapRecords = 86'400;

// Running state of the gap filling of 1-second data, kept for one file.
struct GapState {
    bool hasPrevious = false;
    DateTime previous = 0;
    std::int64_t filled = 0;  // gap records added so far
    // The previous stamp's "yymmddhhnnss" bytes. While previousPending is
    // set, previous has not been computed from them yet: a record one second
    // after the last, the usual case, needs no date arithmetic.
    char previousStamp[12] = {};
    bool previousPending = false;
    // The most gap records the file may add (kMaxGapRecords unless a caller
    // asks for fewer).
    std::int64_t maxFilled = kMaxGapRecords;
};

// Read-only view of a table's records in table order, for range-for and index
// access; records are built on access.
class TDTG_CLASS;
class RecordRange {
  public:
    class const_iterator {
      public:
        using iterator_category = std::input_iterator_tag;
        using value_type = TDTG_RECORD;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = TDTG_RECORD;
        const_iterator(const TDTG_CLASS* table, size_t index) : table_(table), index_(index) {}
        TDTG_RECORD operator*() const;
        const_iterator& operator++() {
            ++index_;
            return *this;
        }
        bool operator==(const const_iterator& other) const { return index_ == other.index_; }
        bool operator!=(const const_iterator& other) const { return index_ != other.index_; }

      private:
        const TDTG_CLASS* table_;
        size_t index_;
    };
    explicit RecordRange(const TDTG_CLASS* table) : table_(table) {}
    size_t size() const;
    bool empty() const { return size() == 0; }
    TDTG_RECORD operator[](size_t index) const;
    const_iterator begin() const { return {table_, 0}; }
    const_iterator end() const { return {table_, size()}; }

  private:
    const TDTG_CLASS* table_;
};

// The record table. A record read from the file is kept as the index of its
// row (the row holds every value the record is made of); an inserted gap
// record as its row and its time text. Records are built on access.
class TDTG_CLASS {
  public:
    void Clear();
    void Add(const TDTG_RECORD& record);
    // Orders by time key (characters compared without regard to case); equal
    // keys keep their file order. A table already in order is left as it is.
    // Keys are compared as numbers (KeyNumber); the time a file takes grows
    // with the number of runs in order it holds, not with its disorder.
    void Sort();
    int Count() const { return static_cast<int>(entries_.size()); }
    TDTG_RECORD Item(int index) const;
    // The values the charts draw of a record, as Item gives them, read
    // without building its texts or position.
    struct ChartFields {
        std::uint16_t Speed = 0, RPM = 0;
        std::uint8_t Brake = 0;
        std::int32_t Km = 0;
        double Gx = 0, Gy = 0, Engine = 0;
    };
    ChartFields ItemChartFields(int index) const;
    RecordRange Items() const { return RecordRange(this); }
    // The time key of a record, into buf (at least 21 bytes); returns its length.
    size_t WriteKey(int index, char* buf) const { return WriteEntryKey(Entry(index), buf); }

    // Binary search of the sorted keys: the index of a record whose key is
    // key (any one of equal keys), or -1.
    int FindRecord(std::string_view key) const;
    // The record whose key is key, as FindRecord finds it.
    std::optional<TDTG_RECORD> Lookup(std::string_view key) const;
    // The date-time of a record (its InfoDateTime read as a date-time), read
    // from the stored digits without building the text; nullopt where the
    // text is not a date-time.
    std::optional<DateTime> ItemDateTime(int index, int pivotYear) const;

    // Appends the row (to Rows()) and its record, preceded in 1-second data
    // by gap records for the missing seconds before it. False when position
    // 33 is not a digit; nothing is added then.
    bool AddRecords(const GridRow& row, std::string_view block, const ParseContext& ctx,
                    GapState& gap, int pivotYear);

    // The rows that AddRecords appended, in file order.
    const GridRows& Rows() const { return rows_; }

    void Reserve(size_t n);
    // Gives back spare capacity left by growth during the load.
    void ShrinkToFit();
    // Memory held by the records (rows included).
    size_t MemoryBytes() const;

  private:
    // An entry: kind in the top two bits, index into its list below them.
    static constexpr std::uint32_t kKindMask = 3u << 30;
    static constexpr std::uint32_t kFromRow = 0, kGap = 1u << 30, kAdded = 2u << 30;
    struct GapRecord {
        std::uint32_t row;  // the row after the gap: its distances are copied
        char dateTime[17];  // "yy-mm-dd hh:nn:ss"
    };

    // Gap records before the row (1-second data) and the clock kept in gap.
    void FollowClock(const GridRow& row, GapState& gap, int pivotYear, std::uint32_t rowIndex);
    std::uint32_t Entry(int index) const { return entries_[static_cast<size_t>(index)]; }
    TDTG_RECORD Build(std::uint32_t entry) const;
    size_t WriteEntryKey(std::uint32_t entry, char* buf) const;
    // Keys of rows and gap records share one shape ("hh:nn:ss" or
    // "hh:nn:ss.zz" with the separators in place), so a key is the number
    // of its six or eight other bytes, case-folded, in order: numbers order
    // exactly as the texts do. Records added with Add may have keys of any
    // shape; a table that holds them compares texts.
    bool NumericKeys() const { return added_.empty(); }
    std::uint64_t KeyNumber(std::uint32_t entry) const;
    // The number of a key text when it has the shape of this table's keys.
    std::optional<std::uint64_t> QueryNumber(std::string_view key) const;
    void SortTexts();

    std::vector<std::uint32_t> entries_;
    GridRows rows_;
    std::vector<GapRecord> gaps_;
    std::vector<TDTG_RECORD> added_;
};

inline TDTG_RECORD RecordRange::const_iterator::operator*() const {
    return table_->Item(static_cast<int>(index_));
}
inline size_t RecordRange::size() const { return static_cast<size_t>(table_->Count()); }
inline TDTG_RECORD RecordRange::operator[](size_t index) const {
    return table_->Item(static_cast<int>(index));
}

}  // namespace ondavia
