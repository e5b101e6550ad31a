#include "core/data/gridrow.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "core/common/text.hpp"

namespace ondavia {

const char* const kGridCaptions[kGridColumnCount] = {
    "정보발생시간", "발생시간", "속도", "RPM",  "BRAKE", "거리",     "누적거리", "경도", "위도",
    "방위각",       "Gx",       "Gy",   "상태", "GEAR",  "연료소모", "자율",     "가속", "조향"};

namespace {

// Field at 1-based position pos, width characters.
std::string_view Field(std::string_view block, size_t pos, size_t width) {
    return block.substr(pos - 1, width);
}

[[gnu::noinline]] std::optional<std::int32_t> ReadOtherField(std::string_view field) {
    return ReadInt32(field);
}

// A fixed-width integer field at 1-based position Pos of a block long enough
// for it: all digits is the usual form and is read directly; anything else
// goes to the general reader.
template <size_t Pos, size_t Width>
std::optional<std::int32_t> ReadField(std::string_view block) {
    static_assert(Width <= 9, "fits 32 bits");
    const char* p = block.data() + Pos - 1;
    std::uint32_t value = 0;
    bool digits = true;
    for (size_t i = 0; i < Width; ++i) {
        const auto d = static_cast<unsigned>(p[i] - '0');
        digits &= d <= 9;
        value = value * 10 + d;
    }
    if (!digits) return ReadOtherField(std::string_view(p, Width));
    return static_cast<std::int32_t>(value);
}

// An acceleration field at 1-based position Pos. The usual form "+01.50" is
// read directly, the same way the general reader reads it (the mantissa over
// an exact power of ten); anything else goes to the general reader.
template <size_t Pos>
std::optional<double> ReadAcceleration(std::string_view block) {
    const char* p = block.data() + Pos - 1;
    if ((p[0] == '+' || p[0] == '-') && p[3] == '.') {
        const auto a = static_cast<unsigned>(p[1] - '0'), b = static_cast<unsigned>(p[2] - '0');
        const auto c = static_cast<unsigned>(p[4] - '0'), d = static_cast<unsigned>(p[5] - '0');
        if (a <= 9 && b <= 9 && c <= 9 && d <= 9) {
            const double value = static_cast<double>(a * 1000 + b * 100 + c * 10 + d) / 100.0;
            return p[0] == '-' ? -value : value;
        }
    }
    return ReadReal(std::string_view(p, 6));
}

}  // namespace

size_t GridRow::WriteDateTimeText(char* buf) const {
    const char* p = stamp;
    char* out = buf;
    auto pair = [&](char sep) {
        *out++ = *p++;
        *out++ = *p++;
        if (sep) *out++ = sep;
    };
    pair('-'), pair('-'), pair(' '), pair(':'), pair(':'), pair(0);
    if (hundredths) {
        *out++ = '.';
        pair(0);
    }
    return static_cast<size_t>(out - buf);
}

std::string GridRow::DateTimeText() const {
    char buf[24];
    return std::string(buf, WriteDateTimeText(buf));
}

std::optional<std::int64_t> GHundredths(double metresPerSecond2) {
    double hundredths = metresPerSecond2 / 9.8066 * 100.0;
    if (!(std::fabs(hundredths) < 9.0e15)) return std::nullopt;
    return static_cast<std::int64_t>(hundredths);
}

std::string GridRow::TimeText() const { return DateTimeText().substr(9); }

bool ParseRowInto(std::string_view block, const ParseContext& ctx, GridRow& row) {
    const bool extended = ctx.fileMode == FileLayout::ExtendedLines;
    if (block.size() < (extended ? 87u : 68u)) return false;
    row = GridRow{};
    row.extended = extended;
    row.hundredths = ctx.hundredths;
    std::copy_n(block.data() + 11, 14, row.stamp);

    auto speed = ReadField<26, 3>(block);
    auto rpm = ReadField<29, 4>(block);
    auto lon = ReadField<34, 9>(block);
    auto lat = ReadField<43, 9>(block);
    auto azimuth = ReadField<52, 3>(block);
    auto gx = ReadAcceleration<55>(block);
    auto gy = ReadAcceleration<61>(block);
    auto state = ReadField<67, 2>(block);
    if (!speed || !rpm || !lon || !lat || !azimuth || !gx || !gy || !state) return false;
    row.speed = *speed;
    row.rpm = *rpm;
    row.km = ReadField<1, 4>(block).value_or(0);
    row.totKm = ReadField<5, 7>(block).value_or(0);
    row.gpsX = *lon / 1'000'000.0;
    row.gpsY = *lat / 1'000'000.0;
    row.azimuth = *azimuth;
    row.gx = *gx;
    row.gy = *gy;
    row.state = *state;
    row.brakeOn = block[32] == '1';

    // Some recorders put the brake digit in position 34 and a five-decimal
    // longitude in 35-42.
    if (row.gpsX < 124.0) {
        auto alt = ReadField<35, 8>(block);
        if (!alt) return false;
        double altLon = *alt / 100'000.0;
        if (altLon >= 124.0 && altLon <= 132.0) {
            row.gpsX = altLon;
            row.brakeOn = block[33] == '1';
        }
    }

    if (extended) {
        auto fuel = ReadHex(Field(block, 72, 6));
        if (!fuel) return false;
        row.fuel = *fuel;
        std::copy_n(block.data() + 69, 2, row.gear);
        std::copy_n(block.data() + 77, 2, row.autonomous);
        std::copy_n(block.data() + 79, 4, row.accel);
        std::copy_n(block.data() + 83, 4, row.steer);
    }
    return true;
}

std::optional<GridRow> ParseRow(std::string_view block, const ParseContext& ctx) {
    GridRow row;
    if (!ParseRowInto(block, ctx, row)) return std::nullopt;
    return row;
}

int CompareKeys(std::string_view a, std::string_view b) {
    const size_t n = std::min(a.size(), b.size());
    size_t i = 0;
    // Equal bytes are equal keys: skip them eight at a time.
    for (; i + 8 <= n; i += 8) {
        std::uint64_t x, y;
        std::memcpy(&x, a.data() + i, 8);
        std::memcpy(&y, b.data() + i, 8);
        if (x != y) {
            // Straight to the first byte that differs.
            if constexpr (std::endian::native == std::endian::little)
                i += static_cast<size_t>(std::countr_zero(x ^ y)) / 8;
            break;
        }
    }
    for (; i < n; ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 32);
        if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 32);
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

}  // namespace ondavia
