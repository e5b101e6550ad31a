// A record line parsed into the row the grid shows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/data/layout.hpp"

namespace ondavia {

// A short text kept inline, so a record costs no allocation of its own.
template <size_t N>
struct FixedText {
    char data[N] = {};
    std::uint8_t size = 0;

    void Assign(std::string_view s) {
        size = static_cast<std::uint8_t>(s.size() < N ? s.size() : N);
        for (size_t i = 0; i < size; ++i)
            data[i] = s[i];
    }
    std::string_view View() const { return std::string_view(data, size); }
    std::string Str() const { return std::string(View()); }
};

// The eighteen grid columns, in order.
enum GridColumn : int {
    ColInfoDateTime,
    ColInfoTime,
    ColSpeed,
    ColRPM,
    ColBrake,
    ColKm,
    ColTotKm,
    ColGpsX,
    ColGpsY,
    ColGpsAngle,
    ColGx,
    ColGy,
    ColState,
    ColGear,
    ColFuel,
    ColAuto,
    ColAccel,
    ColSteer,
    kGridColumnCount
};

// Captions of the grid columns (UTF-8).
extern const char* const kGridCaptions[kGridColumnCount];

// One record line as the grid shows it. The date and time texts are kept as
// the fourteen stamp bytes of the line (positions 12-25) and built on demand.
struct GridRow {
    char stamp[14];
    char gear[2];
    char autonomous[2];
    char accel[4];
    char steer[4];
    bool brakeOn;
    bool extended;    // the line has the extended fields
    bool hundredths;  // the time text carries hundredths
    std::int32_t speed, rpm, km, totKm, azimuth, state;
    double gpsX, gpsY, gx, gy;
    std::int64_t fuel;

    // Column 0: "yy-mm-dd " + column 1 (cp949 bytes as stored).
    std::string DateTimeText() const;
    // The same into buf (at least 21 bytes); returns its length.
    size_t WriteDateTimeText(char* buf) const;
    // Column 1: "hh:nn:ss", with ".zz" for 0.01-second data.
    std::string TimeText() const;
    std::string_view Gear() const {
        return extended ? std::string_view(gear, 2) : std::string_view();
    }
    std::string_view Autonomous() const {
        return extended ? std::string_view(autonomous, 2) : std::string_view();
    }
    std::string_view Accel() const {
        return extended ? std::string_view(accel, 4) : std::string_view();
    }
    std::string_view Steer() const {
        return extended ? std::string_view(steer, 4) : std::string_view();
    }
};

// Acceleration in whole hundredths of g (9.8066 m/s² per g), truncated toward
// zero; nullopt for a value too large to truncate (a garbled field).
std::optional<std::int64_t> GHundredths(double metresPerSecond2);

struct ParseContext {
    FileLayout fileMode = FileLayout::Lines;
    bool hundredths = false;
};

// nullopt when a number that must be read cannot be (the whole file fails).
// block holds at least 68 bytes (87 for mode 1).
std::optional<GridRow> ParseRow(std::string_view block, const ParseContext& ctx);
// The same into a row the caller keeps (the loader reuses one for every
// record); false where ParseRow gives nullopt, the row then unspecified.
bool ParseRowInto(std::string_view block, const ParseContext& ctx, GridRow& row);

// Time keys compared as the table orders them: characters without regard
// to case, a shorter key before a longer one it begins.
int CompareKeys(std::string_view a, std::string_view b);

}  // namespace ondavia
