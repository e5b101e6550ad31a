// Whether a record's position can be used: the one rule the map, the
// exports, the checks and the behaviours share.
#pragma once

#include "core/data/record.hpp"

namespace ondavia {

// State 11 is the recorder's GPS fault; a zero coordinate is no fix.
inline constexpr int kGpsFaultState = 11;

inline bool UsablePosition(int state, double gpsX, double gpsY) {
    return state != kGpsFaultState && gpsX != 0 && gpsY != 0;
}
inline bool HasUsablePosition(const GridRow& row) {
    return UsablePosition(row.state, row.gpsX, row.gpsY);
}
inline bool HasUsablePosition(const TDTG_RECORD& record) {
    return UsablePosition(record.State, record.GpsX, record.GpsY);
}

}  // namespace ondavia
