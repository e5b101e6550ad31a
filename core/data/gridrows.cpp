/*
 * Keeps a file's grid rows in compact form behind a shared store that is copied on its first
 * change while shared, so copies of a GridRows stay cheap until one of them changes. Append packs
 * each row into a PackedRow, with small integers and with reals held as a mantissa and a decimal
 * scale. A row whose values do not pack is kept whole in a side list, and its index there goes in
 * the packed totKm with kWide set. Extended fields live in a parallel list that begins at the
 * first extended row, and the accessors undo the packing.
 */
#include "core/data/gridrows.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/common/fileio.hpp"

namespace ondavia {

namespace {

// Indexed by the scale's low seven bits; PackReal only stores 0 to 6.
constexpr double kPow10[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6};

// A real as a magnitude times 10^-scale, when that gives the same double
// back (sign of zero included); false for a value that does not pack. Six
// decimals come first: they hold every value the files carry.
bool PackReal(double value, std::int32_t& mantissa, std::uint8_t& scale) {
    const double magnitude = std::fabs(value);
    // NaN fails here too, because the comparison is false for it.
    if (!(magnitude < 2147483647.0)) return false;
    for (int e = 6; e >= 0; --e) {
        const double product = magnitude * kPow10[e];
        if (!(product < 2147483647.0)) continue;
        // Rounded half up (product is not negative); the check below makes
        // any rounding exact or moves on to fewer decimals.
        // NOLINTNEXTLINE(bugprone-incorrect-roundings): exactness is checked below
        const auto rounded = static_cast<std::int32_t>(product + 0.5);
        // A longitude read as 127123456 and divided by 1,000,000 packs at e = 6 as 127123456,
        // because dividing back repeats the reader's own division exactly.
        if (static_cast<double>(rounded) / kPow10[e] == magnitude) {
            mantissa = rounded;
            // The sign goes in bit 0x80 of scale, so -0.0 and -1.5 come back with their sign; -1.5
            // packs as mantissa 1500000 and scale 0x86.
            scale = static_cast<std::uint8_t>(e | (std::signbit(value) ? 0x80 : 0));
            return true;
        }
    }
    return false;
}

double UnpackReal(std::int32_t mantissa, std::uint8_t scale) {
    // This is the same division the check in PackReal made, so the result equals the value that
    // was packed.
    const double magnitude = mantissa / kPow10[scale & 0x7F];
    return (scale & 0x80) ? -magnitude : magnitude;
}

template <typename Narrow>
bool Fits(std::int64_t value) {
    return value >= std::numeric_limits<Narrow>::min() &&
           value <= std::numeric_limits<Narrow>::max();
}

}  // namespace

GridRows::GridRows(const std::vector<GridRow>& rows) {
    // Reserves once for all the rows before they are appended.
    reserve(rows.size());
    for (const GridRow& row : rows)
        push_back(row);
}

GridRows::Store& GridRows::Mutable() {
    // Copy-on-write: a store shared with another holder is copied before any change, so the other
    // holder keeps seeing its rows unchanged.
    if (!store_)
        store_ = std::make_shared<Store>();
    else if (store_.use_count() > 1)
        store_ = std::make_shared<Store>(*store_);
    return *store_;
}

void GridRows::Append(const GridRow& row, int brakeDigit) {
    Store& s = Mutable();
    PackedRow p{};
    std::copy_n(row.stamp, sizeof p.stamp, p.stamp);
    // The low four bits of brakeDigit go in the upper nibble of flags, above the single-bit flags.
    p.flags = static_cast<std::uint8_t>((row.brakeOn ? kBrakeOn : 0) |
                                        (row.hundredths ? kHundredths : 0) |
                                        (row.extended ? kExtended : 0) | (brakeDigit & 0xF) << 4);
    const double reals[4] = {row.gpsX, row.gpsY, row.gx, row.gy};
    // Each narrow field must fit its packed type. Fuel is checked as well, even though it is
    // stored in the extended list.
    bool packs = Fits<std::int16_t>(row.speed) && Fits<std::int16_t>(row.rpm) &&
                 Fits<std::int16_t>(row.km) && Fits<std::int16_t>(row.azimuth) &&
                 Fits<std::int8_t>(row.state) && Fits<std::int32_t>(row.fuel);
    for (int i = 0; i < 4 && packs; ++i)
        packs = PackReal(reals[i], p.mantissa[i], p.scale[i]);
    if (packs) {
        p.totKm = row.totKm;
        p.speed = static_cast<std::int16_t>(row.speed);
        p.rpm = static_cast<std::int16_t>(row.rpm);
        p.km = static_cast<std::int16_t>(row.km);
        p.azimuth = static_cast<std::int16_t>(row.azimuth);
        p.state = static_cast<std::int8_t>(row.state);
    } else {
        // Kept whole; totKm holds its place in the list of such rows.
        p.flags |= kWide;
        // For example, the third row that fails to pack gets totKm 2, and every accessor finds it
        // again at wide[2].
        p.totKm = static_cast<std::int32_t>(s.wide.size());
        s.wide.push_back(row);
    }
    // The extended fields are kept once any row has them, one per row.
    if (row.extended || !s.extended.empty()) {
        // When the first extended row arrives, this back-fills zeroed entries for the earlier rows
        // so that extended[i] belongs to rows[i]. It runs before rows.push_back, so the new entry
        // lands at the new row's index.
        s.extended.resize(s.rows.size());
        ExtendedFields e{};
        if (row.extended) {
            std::copy_n(row.gear, 2, e.gear);
            std::copy_n(row.autonomous, 2, e.autonomous);
            std::copy_n(row.accel, 4, e.accel);
            std::copy_n(row.steer, 4, e.steer);
            // For a packed row fuel has passed Fits<int32_t>. A wide row also keeps its whole
            // value in the wide copy, which operator[] returns instead.
            e.fuel = static_cast<std::int32_t>(row.fuel);
        }
        s.extended.push_back(e);
    }
    s.rows.push_back(p);
}

GridRows::Position GridRows::PositionAt(size_t index) const {
    const PackedRow& p = Packed(index);
    if (p.flags & kWide) {
        const GridRow& row = store_->wide[static_cast<size_t>(p.totKm)];
        return {row.gpsX, row.gpsY, row.state};
    }
    // state comes from an int8 and is sign-extended, so -1 stays -1.
    return {UnpackReal(p.mantissa[0], p.scale[0]), UnpackReal(p.mantissa[1], p.scale[1]),
            p.state};  // NOLINT(bugprone-signed-char-misuse): a signed code, -1 included
}

GridRows::Motion GridRows::MotionAt(size_t index) const {
    const PackedRow& p = Packed(index);
    if (p.flags & kWide) {
        const GridRow& row = store_->wide[static_cast<size_t>(p.totKm)];
        return {row.speed, row.rpm, row.km, row.gx, row.gy};
    }
    return {p.speed, p.rpm, p.km, UnpackReal(p.mantissa[2], p.scale[2]),
            UnpackReal(p.mantissa[3], p.scale[3])};
}

std::int32_t GridRows::SpeedAt(size_t index) const {
    const PackedRow& p = Packed(index);
    return (p.flags & kWide) ? store_->wide[static_cast<size_t>(p.totKm)].speed : p.speed;
}

std::int32_t GridRows::AzimuthAt(size_t index) const {
    const PackedRow& p = Packed(index);
    return (p.flags & kWide) ? store_->wide[static_cast<size_t>(p.totKm)].azimuth : p.azimuth;
}

GridRow GridRows::operator[](size_t index) const {
    const PackedRow& p = Packed(index);
    // A wide row is returned as the stored copy; packed rows are rebuilt field by field below.
    if (p.flags & kWide) return store_->wide[static_cast<size_t>(p.totKm)];
    GridRow row{};
    std::copy_n(p.stamp, sizeof p.stamp, row.stamp);
    row.brakeOn = p.flags & kBrakeOn;
    row.hundredths = p.flags & kHundredths;
    row.extended = p.flags & kExtended;
    row.speed = p.speed;
    row.rpm = p.rpm;
    row.km = p.km;
    row.totKm = p.totKm;
    row.azimuth = p.azimuth;
    row.state = p.state;  // NOLINT(bugprone-signed-char-misuse): a signed code, -1 included
    row.gpsX = UnpackReal(p.mantissa[0], p.scale[0]);
    row.gpsY = UnpackReal(p.mantissa[1], p.scale[1]);
    row.gx = UnpackReal(p.mantissa[2], p.scale[2]);
    row.gy = UnpackReal(p.mantissa[3], p.scale[3]);
    if (row.extended) {
        // This entry exists: a row with kExtended set was appended after the extended list had
        // begun.
        const ExtendedFields& e = store_->extended[index];
        std::copy_n(e.gear, 2, row.gear);
        std::copy_n(e.autonomous, 2, row.autonomous);
        std::copy_n(e.accel, 4, row.accel);
        std::copy_n(e.steer, 4, row.steer);
        row.fuel = e.fuel;
    }
    return row;
}

size_t GridRows::WriteTimeKey(size_t index, char* buf) const {
    const PackedRow& p = Packed(index);
    // The stamp bytes pair up as yymmddhhnnsszz. From byte 6, "123045" becomes "12:30:45", and
    // with hundredths "99" it becomes "12:30:45.99", so buf needs 11 bytes.
    const char* t = p.stamp + 6;
    buf[0] = t[0], buf[1] = t[1], buf[2] = ':';
    buf[3] = t[2], buf[4] = t[3], buf[5] = ':';
    buf[6] = t[4], buf[7] = t[5];
    if (!(p.flags & kHundredths)) return 8;
    buf[8] = '.', buf[9] = t[6], buf[10] = t[7];
    return 11;
}

void GridRows::clear() {
    // Only a sole owner clears in place. A shared store is dropped so the other holders keep their
    // rows, and the next change allocates a new store.
    if (store_ && store_.use_count() == 1) {
        // Kept for the next file: writing to memory already in use is
        // cheaper than touching fresh pages.
        store_->rows.clear();
        store_->extended.clear();
        store_->wide.clear();
    } else {
        store_.reset();
    }
}

void GridRows::reserve(size_t n) {
    auto& rows = Mutable().rows;
    rows.reserve(n);
    // The whole reserved capacity is passed in bytes, not only the rows in use.
    PrepareForFilling(rows.data(), rows.capacity() * sizeof(PackedRow));
}

void GridRows::shrink_to_fit() {
    // Nothing is done to a shared store, so the other holders are never touched.
    if (!store_ || store_.use_count() > 1) return;
    auto& rows = store_->rows;
    // Shrinks only when more than a quarter is spare: size 1000 with capacity 1300 shrinks because
    // 1300 is over 1250, while capacity 1200 stays.
    if (rows.capacity() > rows.size() + rows.size() / 4) rows.shrink_to_fit();
    if (store_->extended.capacity() > store_->extended.size() + store_->extended.size() / 4)
        store_->extended.shrink_to_fit();
}

size_t GridRows::MemoryBytes() const {
    if (!store_) return 0;
    // Counts capacities rather than sizes, plus the Store itself.
    return sizeof(Store) + store_->rows.capacity() * sizeof(PackedRow) +
           store_->extended.capacity() * sizeof(ExtendedFields) +
           store_->wide.capacity() * sizeof(GridRow);
}

}  // namespace ondavia
