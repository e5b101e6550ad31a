// The parsed rows of a recording, kept compact.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/data/gridrow.hpp"

namespace ondavia {

// The parsed rows of a recording, kept compact: a row costs 48 bytes (64 with
// the extended fields) instead of a GridRow's 96, and rows[i] rebuilds the
// GridRow from them exactly. Copies share the rows until one of them is
// changed, so a recording and its table hold one set.
class GridRows {
  public:
    class const_iterator {
      public:
        using iterator_category = std::input_iterator_tag;
        using value_type = GridRow;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = GridRow;
        const_iterator(const GridRows* rows, size_t index) : rows_(rows), index_(index) {}
        GridRow operator*() const { return (*rows_)[index_]; }
        const_iterator& operator++() {
            ++index_;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++index_;
            return before;
        }
        bool operator==(const const_iterator& other) const { return index_ == other.index_; }
        bool operator!=(const const_iterator& other) const { return index_ != other.index_; }

      private:
        const GridRows* rows_;
        size_t index_;
    };
    using value_type = GridRow;
    using iterator = const_iterator;

    GridRows() = default;
    // For callers that build rows one by one (tests, tools).
    GridRows(const std::vector<GridRow>& rows);  // NOLINT(google-explicit-constructor)

    size_t size() const { return store_ ? store_->rows.size() : 0; }
    bool empty() const { return size() == 0; }
    GridRow operator[](size_t index) const;
    GridRow front() const { return (*this)[0]; }
    GridRow back() const { return (*this)[size() - 1]; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    void push_back(const GridRow& row) { Append(row, 0); }
    // brakeDigit: value of the digit in position 33, which the table reads.
    void Append(const GridRow& row, int brakeDigit);
    void clear();
    void reserve(size_t n);
    void shrink_to_fit();
    size_t capacity() const { return store_ ? store_->rows.capacity() : 0; }
    size_t MemoryBytes() const;

    int BrakeDigit(size_t index) const { return Packed(index).flags >> 4; }
    // A row's position and state, as operator[] gives them, without building
    // the whole row (the map's route reads every row).
    struct Position {
        double gpsX, gpsY;
        int state;
    };
    Position PositionAt(size_t index) const;
    // A row's speed and azimuth, as operator[] gives them (the per-second
    // series of the behaviours reads every row).
    std::int32_t SpeedAt(size_t index) const;
    // Speed, engine speed, distance and the two accelerations (m/s² as
    // stored), as operator[] gives them.
    struct Motion {
        std::int32_t speed, rpm, km;
        double gx, gy;
    };
    Motion MotionAt(size_t index) const;
    std::int32_t AzimuthAt(size_t index) const;
    // "hh:nn:ss", with ".zz" for 0.01-second data, into buf (at least 12
    // bytes); returns its length.
    size_t WriteTimeKey(size_t index, char* buf) const;
    // The fourteen stamp bytes of a row ("yymmddhhnnsszz" as stored).
    const char* Stamp(size_t index) const { return Packed(index).stamp; }
    bool Hundredths(size_t index) const { return (Packed(index).flags & kHundredths) != 0; }

  private:
    struct PackedRow {
        std::int32_t totKm;
        std::int32_t mantissa[4];  // |gpsX|, |gpsY|, |gx|, |gy| times 10^scale
        std::int16_t speed, rpm, km, azimuth;
        std::int8_t state;
        std::uint8_t flags;     // kBrakeOn..kWide, brake digit in the high four bits
        std::uint8_t scale[4];  // decimals of each mantissa; kNegative for a minus sign
        char stamp[14];
    };
    struct ExtendedFields {
        char gear[2];
        char autonomous[2];
        char accel[4];
        char steer[4];
        std::int32_t fuel;
    };
    struct Store {
        std::vector<PackedRow> rows;
        std::vector<ExtendedFields> extended;  // empty, or one per row
        std::vector<GridRow> wide;             // rows whose values do not pack
    };
    static constexpr std::uint8_t kBrakeOn = 1, kHundredths = 2, kExtended = 4, kWide = 8;
    static constexpr std::uint8_t kNegative = 0x80;

    const PackedRow& Packed(size_t index) const { return store_->rows[index]; }
    Store& Mutable();

    std::shared_ptr<Store> store_;
};

}  // namespace ondavia
