// The eleven dangerous-driving behaviours (위험운전행동) of a recording: the
// per-second series of speed and heading, the events each behaviour's rule
// finds in it, and the figures of the file (distance, driving time, counts
// and rates per 100 km). Thresholds come from one table of defaults that the
// [DRIVING] section of the settings file may change.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/common/inifile.hpp"
#include "core/data/record.hpp"
#include "core/data/recording.hpp"

namespace ondavia {

// In the order of the behaviours' table: events that start on the same row
// are listed in this order, and counts and rates are given in it.
enum class Behaviour : int {
    Overspeed,
    LongOverspeed,
    RapidAccel,
    RapidStart,
    RapidDecel,
    RapidStop,
    RapidLaneChange,
    RapidOvertake,
    RapidLeftTurn,
    RapidRightTurn,
    RapidUTurn,
};
inline constexpr int kBehaviourCount = 11;

// "overspeed", "long_overspeed", ...
const char* BehaviourId(Behaviour b);
// "과속", "장기과속", ...
const char* BehaviourName(Behaviour b);

enum class VehicleClass : int { Truck, Bus, Taxi };
inline constexpr int kVehicleClassCount = 3;

// "truck", "bus", "taxi"
const char* VehicleClassId(VehicleClass c);
// "화물", "버스", "택시"
const char* VehicleClassName(VehicleClass c);
// An id ("taxi", any case) or a Korean name ("택시", UTF-8); nullopt for anything else.
std::optional<VehicleClass> VehicleClassFromText(std::string_view text);
// The class of the header's vehicle kind code (the first two characters of
// the 자동차유형 label): 11-19 bus, 21-29 taxi, 31-39 truck; nullopt for any
// other code or one that is not two digits.
std::optional<VehicleClass> VehicleClassFromKindCode(std::string_view kindLabel);

// Every threshold the rules use, with its key in [DRIVING].
enum class Threshold : int {
    SpeedLimit,            // L, km/h
    OverspeedMargin,       // overspeed is v > L + this
    LongOverspeedSeconds,  // an overspeed episode at least this long is also long overspeed
    StopSpeed,             // start and stop at or below, acceleration and deceleration above
    LaneChangeSpeed,       // lane change and overtake: v(t) at least this
    LaneChangeSeconds,     // their window t..t+N-1
    LaneChangeHeadingSum,  // |Σ dh| over the window at most this
    LaneChangeAccel,       // lane change: every |a| in the window at most this
    OvertakeAccel,         // overtake: a at least this somewhere in the window
    TurnMinAngle,          // a turn's |Σ dh| from ...
    TurnMaxAngle,          // ... to
    UTurnMinAngle,         // a U-turn's |Σ dh| from ...
    UTurnMaxAngle,         // ... to
    // Per class, truck, bus, taxi in turn (kClassThresholdCount each).
    FirstClassThreshold,
};
// The thresholds that differ by class, in the order they repeat per class.
enum class ClassThreshold : int {
    Accel,         // A
    Start,         // S
    Decel,         // D (deceleration and stop)
    Heading,       // C (lane change and overtake)
    TurnSpeed,     // V
    TurnSeconds,   // T
    UTurnSpeed,    // U
    UTurnSeconds,  // W
};
inline constexpr int kClassThresholdCount = 8;
inline constexpr int kThresholdCount =
    static_cast<int>(Threshold::FirstClassThreshold) + kVehicleClassCount * kClassThresholdCount;

// One row of the table of defaults.
struct ThresholdKey {
    const char* key;  // in [DRIVING]
    int defaultValue;
    int min, max;  // a value outside falls back to the default
};
// The table, indexed like DrivingThresholds::values.
const std::array<ThresholdKey, kThresholdCount>& ThresholdTable();

struct DrivingThresholds {
    std::array<int, kThresholdCount> values{};

    DrivingThresholds();  // the defaults
    int operator[](Threshold t) const { return values[static_cast<size_t>(t)]; }
    int Of(VehicleClass c, ClassThreshold t) const { return values[Index(c, t)]; }
    void Set(Threshold t, int v) { values[static_cast<size_t>(t)] = v; }
    void Set(VehicleClass c, ClassThreshold t, int v) { values[Index(c, t)] = v; }
    static size_t Index(VehicleClass c, ClassThreshold t) {
        return static_cast<size_t>(Threshold::FirstClassThreshold) +
               static_cast<size_t>(c) * kClassThresholdCount + static_cast<size_t>(t);
    }
};

inline constexpr const char* kSectionDriving = "DRIVING";
inline constexpr const char* kKeyDefaultClass = "DefaultClass";  // DRIVING

struct DrivingSettings {
    DrivingThresholds thresholds;
    VehicleClass defaultClass = VehicleClass::Taxi;
};

// [DRIVING] of a settings file. A key that is missing keeps its default; a
// value that is not a whole number in the key's range, a DefaultClass that
// names no class, or a pair that contradicts itself (a minimum above its
// maximum, an overtake acceleration not above the lane change's) falls back
// to the default, and problems gets one line (UTF-8) saying so.
DrivingSettings ReadDrivingSettings(const IniText& ini, std::vector<std::string>* problems);

// The class a recording is judged as: the one given (command line, window),
// else its header's kind code, else the settings' default.
VehicleClass ClassOfRecording(const Recording& recording, const DrivingSettings& settings,
                              std::optional<VehicleClass> given);

struct BehaviourEvent {
    Behaviour behaviour;
    std::uint32_t firstRow;  // 0-based grid row of the first second
    std::uint32_t lastRow;   // grid row of the last second (the run's, or the window's)
    std::string dateTime;    // grid column 0 of the first row, UTF-8
    int speed;               // v at the first second
    bool positionUsable;     // state not 11 and both coordinates non-zero
    double latitude, longitude;
};

struct DrivingFigures {
    VehicleClass vehicleClass = VehicleClass::Taxi;
    std::int64_t samples = 0;         // seconds in the series
    std::int64_t speedSum = 0;        // Σ v over the samples, km/h (below zero read as 0)
    std::int64_t drivingSeconds = 0;  // samples with v > 0
    int maxSpeed = 0;                 // the highest v, km/h
    std::array<std::int64_t, kBehaviourCount> counts{};

    double DistanceKm() const { return static_cast<double>(speedSum) / 3600.0; }
    std::int64_t Total() const;
    // Events per 100 km; nullopt when the distance is under 1 km.
    std::optional<double> Rate(std::int64_t count) const;
    std::optional<double> Rate(Behaviour b) const { return Rate(counts[static_cast<size_t>(b)]); }
    std::optional<double> TotalRate() const { return Rate(Total()); }
};

// Rate per 100 km over a distance given as Σ v (km/h seconds); nullopt under 1 km.
std::optional<double> RatePer100Km(std::int64_t count, std::int64_t speedSum);

struct DrivingReport {
    std::vector<BehaviourEvent> events;  // by first row, then in the table's order
    DrivingFigures figures;
};

// The events and figures of the rows (1-second or 0.01-second, as the rows
// say) judged as the class with the thresholds. Linear in the rows.
DrivingReport FindBehaviours(const GridRows& rows, VehicleClass vehicleClass,
                             const DrivingThresholds& thresholds);

}  // namespace ondavia
