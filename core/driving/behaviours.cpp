/*
 * Finds driving behaviours in a recording's rows and reads the thresholds that tune them from the
 * settings text. ReadDrivingSettings starts from the defaults table, takes each in-range integer
 * from the driving section, then restores the defaults of pairs that contradict each other,
 * reporting every rejected value. FindBehaviours turns the rows into one sample per second through
 * Series, which precomputes which samples are one second apart, the heading changes and their
 * running sums. Finder then applies run rules for speeding, acceleration and braking, and window
 * rules for lane changes, overtakes, turns and U-turns. The events found are sorted and filled in
 * from the rows.
 */
#include "core/driving/behaviours.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/common/cp949.hpp"
#include "core/common/datetime.hpp"
#include "core/common/text.hpp"
#include "core/data/position.hpp"

namespace ondavia {

namespace {

// id is the Latin key used in settings text; name is the Korean label shown.
struct BehaviourNames {
    const char* id;
    const char* name;
};
// BehaviourId and BehaviourName index this array by the enum's value, so its order must follow
// Behaviour's order.
constexpr BehaviourNames kBehaviours[kBehaviourCount] = {
    {"overspeed", "과속"},
    {"long_overspeed", "장기과속"},
    {"rapid_accel", "급가속"},
    {"rapid_start", "급출발"},
    {"rapid_decel", "급감속"},
    {"rapid_stop", "급정지"},
    {"rapid_lane_change", "급진로변경"},
    {"rapid_overtake", "급앞지르기"},
    {"rapid_left_turn", "급좌회전"},
    {"rapid_right_turn", "급우회전"},
    {"rapid_u_turn", "급U턴"},
};

constexpr BehaviourNames kClasses[kVehicleClassCount] = {
    {"truck", "화물"},
    {"bus", "버스"},
    {"taxi", "택시"},
};

// The table of defaults: the general thresholds, then each class's.
constexpr int kT = static_cast<int>(Threshold::FirstClassThreshold);
// Each entry is a key, its default and its allowed range. The general thresholds come first, up to
// kT, followed by a block of the same eight keys for each vehicle class.
constexpr std::array<ThresholdKey, kThresholdCount> kThresholdTable = {{
    {"SpeedLimit", 80, 1, 300},
    {"OverspeedMargin", 20, 0, 200},
    {"LongOverspeedSeconds", 180, 1, 86'400},
    {"StopSpeed", 5, 0, 100},
    {"LaneChangeSpeed", 30, 0, 300},
    {"LaneChangeSeconds", 5, 1, 60},
    {"LaneChangeHeadingSum", 2, 0, 180},
    {"LaneChangeAccel", 2, 0, 100},
    {"OvertakeAccel", 3, 1, 100},
    {"TurnMinAngle", 60, 1, 720},
    {"TurnMaxAngle", 120, 1, 720},
    {"UTurnMinAngle", 160, 1, 720},
    {"UTurnMaxAngle", 180, 1, 720},
    // truck
    {"TruckAccel", 5, 1, 100},
    {"TruckStart", 6, 1, 100},
    {"TruckDecel", 8, 1, 100},
    {"TruckHeading", 6, 1, 180},
    {"TruckTurnSpeed", 20, 0, 300},
    {"TruckTurnSeconds", 4, 1, 60},
    {"TruckUTurnSpeed", 15, 0, 300},
    {"TruckUTurnSeconds", 8, 1, 60},
    // bus
    {"BusAccel", 6, 1, 100},
    {"BusStart", 8, 1, 100},
    {"BusDecel", 9, 1, 100},
    {"BusHeading", 8, 1, 180},
    {"BusTurnSpeed", 25, 0, 300},
    {"BusTurnSeconds", 4, 1, 60},
    {"BusUTurnSpeed", 20, 0, 300},
    {"BusUTurnSeconds", 8, 1, 60},
    // taxi
    {"TaxiAccel", 8, 1, 100},
    {"TaxiStart", 10, 1, 100},
    {"TaxiDecel", 14, 1, 100},
    {"TaxiHeading", 10, 1, 180},
    {"TaxiTurnSpeed", 30, 0, 300},
    {"TaxiTurnSeconds", 3, 1, 60},
    {"TaxiUTurnSpeed", 25, 0, 300},
    {"TaxiUTurnSeconds", 6, 1, 60},
}};
// Checks only the count of entries, not their order.
static_assert(kT + kVehicleClassCount * kClassThresholdCount == kThresholdCount);

// Case is ignored only for ASCII letters; any other byte must match exactly.
bool SameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if ((x >= 'A' && x <= 'Z' ? x + 32 : x) != (y >= 'A' && y <= 'Z' ? y + 32 : y))
            return false;
    }
    return true;
}

}  // namespace

// The arrays are indexed without a range check, so only valid enum values may be passed.
const char* BehaviourId(Behaviour b) { return kBehaviours[static_cast<size_t>(b)].id; }
const char* BehaviourName(Behaviour b) { return kBehaviours[static_cast<size_t>(b)].name; }
const char* VehicleClassId(VehicleClass c) { return kClasses[static_cast<size_t>(c)].id; }
const char* VehicleClassName(VehicleClass c) { return kClasses[static_cast<size_t>(c)].name; }

std::optional<VehicleClass> VehicleClassFromText(std::string_view text) {
    for (int c = 0; c < kVehicleClassCount; ++c) {
        const BehaviourNames& n = kClasses[c];
        // An id matches in any case ("TAXI" finds taxi), but a Korean name must match exactly, in
        // UTF-8.
        if (SameLetters(text, n.id) || text == n.name) return static_cast<VehicleClass>(c);
    }
    return std::nullopt;
}

std::optional<VehicleClass> VehicleClassFromKindCode(std::string_view kindLabel) {
    if (kindLabel.size() < 2 || kindLabel[0] < '0' || kindLabel[0] > '9' || kindLabel[1] < '0' ||
        kindLabel[1] > '9')
        return std::nullopt;
    // The label may go on (" - 일반택시"), but the code is the first two digits.
    if (kindLabel.size() > 2 && kindLabel[2] >= '0' && kindLabel[2] <= '9') return std::nullopt;
    const int code = (kindLabel[0] - '0') * 10 + (kindLabel[1] - '0');
    if (code >= 11 && code <= 19) return VehicleClass::Bus;
    if (code >= 21 && code <= 29) return VehicleClass::Taxi;
    if (code >= 31 && code <= 39) return VehicleClass::Truck;
    return std::nullopt;
}

const std::array<ThresholdKey, kThresholdCount>& ThresholdTable() { return kThresholdTable; }

DrivingThresholds::DrivingThresholds() {
    // Every value starts at the table's default, in table order.
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = kThresholdTable[i].defaultValue;
}

namespace {

// The raw ini value as a report shows it: converted from cp949, then passed through
// EscapeControls.
std::string Shown(std::string_view cp949) { return EscapeControls(Cp949ToUtf8(cp949)); }

// A Korean report line naming the section, the key, the value as read, the reason, and the default
// that replaces it.
std::string FallbackLine(std::string_view key, std::string_view value, std::string_view fallback,
                         std::string_view why) {
    return "[" + std::string(kSectionDriving) + "] " + std::string(key) + "=" + Shown(value) +
           ": " + std::string(why) + " 기본값(" + std::string(fallback) + ")을 사용합니다.";
}

}  // namespace

// problems may be null, in which case nothing is reported. given keeps the text of each accepted
// value and is reset on rejection, so later reports show either what the file said or the default.
DrivingSettings ReadDrivingSettings(const IniText& ini, std::vector<std::string>* problems) {
    DrivingSettings s;
    auto report = [problems](std::string line) {
        if (problems) problems->push_back(std::move(line));
    };
    std::array<std::optional<std::string>, kThresholdCount> given;
    for (size_t i = 0; i < kThresholdTable.size(); ++i) {
        const ThresholdKey& k = kThresholdTable[i];
        given[i] = ini.Read(kSectionDriving, k.key);
        if (!given[i]) continue;
        const auto v = ReadInteger(*given[i]);
        if (v && *v >= k.min && *v <= k.max) {
            s.thresholds.values[i] = static_cast<int>(*v);
        } else {
            report(FallbackLine(k.key, *given[i], std::to_string(k.defaultValue),
                                "값이 " + std::to_string(k.min) + "에서 " + std::to_string(k.max) +
                                    " 사이의 정수가 아니어서"));
            given[i].reset();
        }
    }
    // Pairs that must agree: when they do not, neither value is trusted.
    auto pair = [&](Threshold low, Threshold high, const char* why) {
        const auto a = static_cast<size_t>(low), b = static_cast<size_t>(high);
        if (s.thresholds.values[a] <= s.thresholds.values[b]) return;
        for (size_t i : {a, b}) {
            const std::string value =
                given[i] ? *given[i] : std::to_string(kThresholdTable[i].defaultValue);
            report(FallbackLine(kThresholdTable[i].key, value,
                                std::to_string(kThresholdTable[i].defaultValue), why));
            s.thresholds.values[i] = kThresholdTable[i].defaultValue;
        }
    };
    pair(Threshold::TurnMinAngle, Threshold::TurnMaxAngle, "TurnMinAngle이 TurnMaxAngle보다 커서");
    pair(Threshold::UTurnMinAngle, Threshold::UTurnMaxAngle,
         "UTurnMinAngle이 UTurnMaxAngle보다 커서");
    // OvertakeAccel must be strictly greater. LaneChangeAccel=3 against a default OvertakeAccel of
    // 3 sends both back to 2 and 3. With this kept, no window can count as both a lane change and
    // an overtake.
    if (s.thresholds[Threshold::OvertakeAccel] <= s.thresholds[Threshold::LaneChangeAccel]) {
        for (Threshold t : {Threshold::LaneChangeAccel, Threshold::OvertakeAccel}) {
            const auto i = static_cast<size_t>(t);
            const std::string value =
                given[i] ? *given[i] : std::to_string(kThresholdTable[i].defaultValue);
            report(FallbackLine(kThresholdTable[i].key, value,
                                std::to_string(kThresholdTable[i].defaultValue),
                                "OvertakeAccel이 LaneChangeAccel보다 크지 않아서"));
            s.thresholds.values[i] = kThresholdTable[i].defaultValue;
        }
    }
    // The text is converted before matching so the Korean names compare as UTF-8. When nothing
    // matches, s.defaultClass keeps the value DrivingSettings starts with, and the report names
    // taxi as the fallback.
    if (auto text = ini.Read(kSectionDriving, kKeyDefaultClass)) {
        if (auto c = VehicleClassFromText(Cp949ToUtf8(*text)))
            s.defaultClass = *c;
        else
            report(FallbackLine(kKeyDefaultClass, *text, "taxi",
                                "taxi, bus, truck 중 하나가 아니어서"));
    }
    return s;
}

VehicleClass ClassOfRecording(const Recording& recording, const DrivingSettings& settings,
                              std::optional<VehicleClass> given) {
    // Precedence: the class the caller gives, then the two-digit code in the header's car kind,
    // then the settings' default.
    if (given) return *given;
    return VehicleClassFromKindCode(recording.header.carKind).value_or(settings.defaultClass);
}

std::int64_t DrivingFigures::Total() const {
    std::int64_t total = 0;
    for (std::int64_t c : counts)
        total += c;
    return total;
}

std::optional<double> RatePer100Km(std::int64_t count, std::int64_t speedSum) {
    // Under 1 km (Σ v below 3600 km/h seconds) a rate says nothing.
    if (speedSum < 3600) return std::nullopt;
    // speedSum is km/h added once per second, so the distance is speedSum/3600 km and the rate is
    // count*360000/speedSum. Three events over a speedSum of 720000 (200 km) give 1.5 per 100 km.
    return static_cast<double>(count) * 360'000.0 / static_cast<double>(speedSum);
}

std::optional<double> DrivingFigures::Rate(std::int64_t count) const {
    return RatePer100Km(count, speedSum);
}

namespace {

constexpr std::int64_t kNoTime = INT64_MIN;

// The whole second of a stamp's first twelve bytes ("yymmddhhnnss"), counted
// from 1899-12-30; kNoTime when it is not a real date and time. A "_" reads
// as "0", as the loader reads it.
// The day of the last stamp read: a file's stamps share a few days, so the
// calendar is worked out once per day, not once per second.
struct DayCache {
    // -1 matches no stamp, so the first stamp always fills the cache. A date that is not real is
    // cached as nullopt as well.
    int yymmdd = -1;
    std::optional<std::int64_t> day;
};

std::int64_t StampSecond(const char* stamp, DayCache& cache) {
    int f[6];
    // A '_' counts as the digit 0; any other non-digit makes the whole stamp kNoTime.
    for (int k = 0; k < 6; ++k) {
        int v = 0;
        for (int j = 0; j < 2; ++j) {
            const char c = stamp[2 * k + j];
            if (c == '_') {
                v *= 10;
            } else if (c >= '0' && c <= '9') {
                v = v * 10 + (c - '0');
            } else {
                return kNoTime;
            }
        }
        f[k] = v;
    }
    const int yymmdd = (f[0] * 100 + f[1]) * 100 + f[2];
    if (yymmdd != cache.yymmdd) {
        cache.yymmdd = yymmdd;
        // This window is fixed: yy up to 80 means 20yy, and above 80 means 19yy, whatever pivot
        // year the loader was given.
        cache.day = EncodeDate(f[0] + (f[0] <= 80 ? 2000 : 1900), f[1], f[2]);
    }
    const std::optional<std::int64_t>& day = cache.day;
    if (!day || f[3] > 23 || f[4] > 59 || f[5] > 59) return kNoTime;
    return *day * 86'400 + std::int64_t{f[3]} * 3600 + std::int64_t{f[4]} * 60 + f[5];
}

struct Sample {
    // row is the index of the second's first row. second is kNoTime when the stamp is not a real
    // date-time.
    std::uint32_t row;
    std::int32_t v;
    std::int32_t h;
    bool headingUsable;
    std::int64_t second;
};

// Azimuth difference folded into (-180, 180].
int Fold(int d) {
    // The result lies in (-180, 180]: 350 becomes -10, -190 becomes 170, and both 180 and -180
    // give 180.
    d %= 360;
    if (d <= -180) d += 360;
    if (d > 180) d -= 360;
    return d;
}

class Series {
  public:
    explicit Series(const GridRows& rows) {
        const size_t n = rows.size();
        // 0.01-second data keeps about one row in a hundred, so the reservation is scaled down to
        // match.
        samples_.reserve(n > 0 && rows.Hundredths(0) ? n / 100 + 2 : n);
        char previous[12] = {};
        DayCache days;
        // Read value by value: building whole rows would cost more than the rules.
        for (size_t i = 0; i < n; ++i) {
            const char* stamp = rows.Stamp(i);
            // 0.01-second data: a second is its first row.
            if (rows.Hundredths(i) && i > 0 && std::memcmp(previous, stamp, 12) == 0) continue;
            std::memcpy(previous, stamp, 12);
            const GridRows::Position at = rows.PositionAt(i);
            const std::int32_t azimuth = rows.AzimuthAt(i);
            // A heading is used only with a usable position and an azimuth in 0..359.
            const bool usable =
                UsablePosition(at.state, at.gpsX, at.gpsY) && azimuth >= 0 && azimuth < 360;
            samples_.push_back({static_cast<std::uint32_t>(i), rows.SpeedAt(i), azimuth, usable,
                                StampSecond(stamp, days)});
        }
        const size_t m = samples_.size();
        consecutive_.assign(m, 0);
        headingStep_.assign(m, 0);
        headingRun_.assign(m, 0);
        dh_.assign(m, 0);
        dhSum_.assign(m, 0);
        // Index 0 is never consecutive and has dh 0, so dhSum_[0] = 0 and every prefix sum starts
        // there. A step counts only when both seconds are real and exactly one apart, and it has a
        // heading only when both headings are usable as well.
        for (size_t i = 1; i < m; ++i) {
            const Sample &p = samples_[i - 1], &s = samples_[i];
            consecutive_[i] =
                p.second != kNoTime && s.second != kNoTime && s.second - p.second == 1;
            headingStep_[i] = consecutive_[i] && p.headingUsable && s.headingUsable;
            if (headingStep_[i]) dh_[i] = Fold(s.h - p.h);
            headingRun_[i] = headingStep_[i] ? headingRun_[i - 1] + 1 : 0;
            dhSum_[i] = dhSum_[i - 1] + dh_[i];
        }
    }

    size_t size() const { return samples_.size(); }
    const Sample& operator[](size_t i) const { return samples_[i]; }
    int v(size_t i) const { return samples_[i].v; }
    // t-1 and t are one second apart: a(t) is defined.
    bool Consecutive(size_t i) const { return consecutive_[i] != 0; }
    // Needs i >= 1. Callers test Consecutive(i) first, which is false at 0.
    int a(size_t i) const { return samples_[i].v - samples_[i - 1].v; }
    // dh(t) is defined.
    bool HeadingStep(size_t i) const { return headingStep_[i] != 0; }
    int dh(size_t i) const { return dh_[i]; }
    // Σ dh over from..to (from >= 1).
    std::int64_t DhSum(size_t from, size_t to) const { return dhSum_[to] - dhSum_[from - 1]; }
    // How many seconds up to i in a row have dh.
    std::int64_t HeadingRun(size_t i) const { return headingRun_[i]; }

  private:
    std::vector<Sample> samples_;
    std::vector<std::uint8_t> consecutive_, headingStep_;
    std::vector<std::int32_t> dh_;
    std::vector<std::int64_t> dhSum_, headingRun_;
};

struct Found {
    size_t first, last;  // sample indexes
    Behaviour behaviour;
};

class Finder {
  public:
    // Holds references to the series and thresholds, which must outlive it.
    Finder(const Series& s, VehicleClass c, const DrivingThresholds& t) : s_(s), c_(c), t_(t) {}

    // found_ is moved out, so Run gives results only once per Finder.
    std::vector<Found> Run() {
        Runs();
        Windows();
        return std::move(found_);
    }

  private:
    int Class(ClassThreshold k) const { return t_.Of(c_, k); }

    void Add(Behaviour b, size_t first, size_t last) {
        // Windows can reach past the last sample; last is clamped to it.
        found_.push_back({first, std::min(last, s_.size() - 1), b});
    }

    // Rules that hold second by second: an event is a run of consecutive
    // seconds at which the rule holds.
    template <typename Rule>
    void RunsOf(Behaviour b, Rule holds) {
        const size_t n = s_.size();
        for (size_t i = 0; i < n; ++i) {
            if (!holds(i)) continue;
            const size_t start = i;
            // A run grows only through consecutive seconds, so a jump in the clock ends it even
            // when the rule still holds after the jump.
            while (i + 1 < n && s_.Consecutive(i + 1) && holds(i + 1))
                ++i;
            Add(b, start, i);
            // An overspeed run of at least LongOverspeedSeconds samples is also counted as a long
            // overspeed over the same span: with the default of 180, three minutes of speeding
            // give both events.
            if (b == Behaviour::Overspeed &&
                static_cast<std::int64_t>(i - start + 1) >= t_[Threshold::LongOverspeedSeconds])
                Add(Behaviour::LongOverspeed, start, i);
        }
    }

    void Runs() {
        // With the defaults this is 80 + 20 = 100, and the speed must be above it.
        const int over = t_[Threshold::SpeedLimit] + t_[Threshold::OverspeedMargin];
        const int stop = t_[Threshold::StopSpeed];
        const int accel = Class(ClassThreshold::Accel), start = Class(ClassThreshold::Start),
                  decel = Class(ClassThreshold::Decel);
        RunsOf(Behaviour::Overspeed, [&](size_t i) { return s_.v(i) > over; });
        // a is the change in km/h over one second. Acceleration is a start when the previous speed
        // is at or below StopSpeed; braking is a stop when the current speed is. For a taxi, 0 to
        // 12 km/h is a = 12 >= 10 from a stop: a rapid start.
        RunsOf(Behaviour::RapidAccel, [&](size_t i) {
            return s_.Consecutive(i) && s_.v(i - 1) > stop && s_.a(i) >= accel;
        });
        RunsOf(Behaviour::RapidStart, [&](size_t i) {
            return s_.Consecutive(i) && s_.v(i - 1) <= stop && s_.a(i) >= start;
        });
        RunsOf(Behaviour::RapidDecel,
               [&](size_t i) { return s_.Consecutive(i) && s_.v(i) > stop && s_.a(i) <= -decel; });
        RunsOf(Behaviour::RapidStop,
               [&](size_t i) { return s_.Consecutive(i) && s_.v(i) <= stop && s_.a(i) <= -decel; });
    }

    // Windowed rules: the scan counts an event at the first second whose
    // rule holds and goes on after its window. length is the window's
    // seconds, t included.
    template <typename Rule>
    std::vector<Found> Scan(Behaviour b, size_t length, Rule holds) const {
        // Events never overlap. After one is counted, the scan jumps a whole window of length
        // seconds, so a rule that holds on for longer is counted again one window later.
        std::vector<Found> out;
        const size_t n = s_.size();
        for (size_t i = 0; i < n;) {
            if (holds(i)) {
                out.push_back({i, std::min(i + length - 1, n - 1), b});
                i += length;
            } else {
                ++i;
            }
        }
        return out;
    }

    // For each second, how many seconds up to it in a row have dh and
    // v >= minSpeed.
    std::vector<std::int64_t> TurnRuns(int minSpeed) const {
        std::vector<std::int64_t> runs(s_.size(), 0);
        // runs[k] counts the heading steps in a row ending at k at which the speed is also at
        // least minSpeed.
        for (size_t k = 1; k < s_.size(); ++k)
            runs[k] = s_.HeadingStep(k) && s_.v(k) >= minSpeed ? runs[k - 1] + 1 : 0;
        return runs;
    }

    // The sum of dh over t+1..t+seconds when every one of those seconds
    // follows the one before with usable headings and v >= minSpeed (runs
    // from TurnRuns of that speed).
    std::optional<std::int64_t> TurnSum(size_t t, int seconds, int minSpeed,
                                        const std::vector<std::int64_t>& runs) const {
        const size_t end = t + static_cast<size_t>(seconds);
        // runs[end] >= seconds means each of t+1..end has a heading step at that speed. With a
        // 3-second turn the window is t..t+3, which is why Scan is given seconds+1.
        if (end >= s_.size() || s_.v(t) < minSpeed || runs[end] < seconds) return std::nullopt;
        return s_.DhSum(t + 1, end);
    }

    // The lane change and overtake window t..t+N-1: nullopt unless every
    // second has dh, |dh(t)| >= C, v(t) high enough and |Σ dh| small.
    struct LaneWindow {
        int maxAbsA, maxA;
    };
    // The window t..t+N-1 includes dh(t), and HeadingRun(end) >= N requires a heading step at
    // every second of it, so t >= 1 and a(k) is defined throughout. The first change must reach
    // the class heading, and the net change must stay within LaneChangeHeadingSum.
    std::optional<LaneWindow> Lane(size_t t) const {
        const auto seconds = static_cast<size_t>(t_[Threshold::LaneChangeSeconds]);
        if (t + seconds > s_.size() || s_.v(t) < t_[Threshold::LaneChangeSpeed])
            return std::nullopt;
        if (!s_.HeadingStep(t) || std::abs(s_.dh(t)) < Class(ClassThreshold::Heading))
            return std::nullopt;
        const size_t end = t + seconds - 1;
        if (s_.HeadingRun(end) < static_cast<std::int64_t>(seconds) ||
            std::abs(s_.DhSum(t, end)) > t_[Threshold::LaneChangeHeadingSum])
            return std::nullopt;
        // maxA starts at INT32_MIN so that a window where the speed only falls still has a true
        // maximum.
        LaneWindow w{0, INT32_MIN};
        for (size_t k = t; k <= end; ++k) {
            w.maxAbsA = std::max(w.maxAbsA, std::abs(s_.a(k)));
            w.maxA = std::max(w.maxA, s_.a(k));
        }
        return w;
    }

    void Windows() {
        const auto laneSeconds = static_cast<size_t>(t_[Threshold::LaneChangeSeconds]);
        for (const Found& f : Scan(Behaviour::RapidLaneChange, laneSeconds, [&](size_t t) {
                 auto w = Lane(t);
                 // A lane change is a swerve at nearly steady speed; an overtake is the same
                 // swerve with a rise of at least OvertakeAccel.
                 return w && w->maxAbsA <= t_[Threshold::LaneChangeAccel];
             }))
            found_.push_back(f);
        for (const Found& f : Scan(Behaviour::RapidOvertake, laneSeconds, [&](size_t t) {
                 auto w = Lane(t);
                 return w && w->maxA >= t_[Threshold::OvertakeAccel];
             }))
            found_.push_back(f);

        const int uSpeed = Class(ClassThreshold::UTurnSpeed);
        const int uSeconds = Class(ClassThreshold::UTurnSeconds);
        const int uMin = t_[Threshold::UTurnMinAngle], uMax = t_[Threshold::UTurnMaxAngle];
        const std::vector<std::int64_t> uRuns = TurnRuns(uSpeed);
        const std::vector<Found> uTurns =
            Scan(Behaviour::RapidUTurn, static_cast<size_t>(uSeconds) + 1, [&](size_t t) {
                auto sum = TurnSum(t, uSeconds, uSpeed, uRuns);
                // U-turns are counted in either direction, by the absolute net heading change.
                return sum && std::abs(*sum) >= uMin && std::abs(*sum) <= uMax;
            });

        const int tSpeed = Class(ClassThreshold::TurnSpeed);
        const int tSeconds = Class(ClassThreshold::TurnSeconds);
        const int tMin = t_[Threshold::TurnMinAngle], tMax = t_[Threshold::TurnMaxAngle];
        const std::vector<std::int64_t> tRuns = TurnRuns(tSpeed);
        for (const int side : {-1, 1}) {
            const Behaviour b = side < 0 ? Behaviour::RapidLeftTurn : Behaviour::RapidRightTurn;
            size_t u = 0;
            for (const Found& f : Scan(b, static_cast<size_t>(tSeconds) + 1, [&](size_t t) {
                     auto sum = TurnSum(t, tSeconds, tSpeed, tRuns);
                     // The sign chooses the side: a negative net change is a left turn, a positive
                     // one a right turn.
                     return sum && *sum * side >= tMin && *sum * side <= tMax;
                 })) {
                // A turn inside a counted U-turn is that U-turn, not an event of its own.
                while (u < uTurns.size() && uTurns[u].last < f.first)
                    ++u;
                if (u < uTurns.size() && uTurns[u].first <= f.last) continue;
                found_.push_back(f);
            }
        }
        // U-turns are appended last; FindBehaviours sorts everything afterwards.
        found_.insert(found_.end(), uTurns.begin(), uTurns.end());
    }

    const Series& s_;
    VehicleClass c_;
    const DrivingThresholds& t_;
    std::vector<Found> found_;
};

}  // namespace

DrivingReport FindBehaviours(const GridRows& rows, VehicleClass vehicleClass,
                             const DrivingThresholds& thresholds) {
    DrivingReport report;
    DrivingFigures& f = report.figures;
    f.vehicleClass = vehicleClass;
    const Series series(rows);
    f.samples = static_cast<std::int64_t>(series.size());
    for (size_t i = 0; i < series.size(); ++i) {
        // A speed below zero is a fault of the recorder, not driving.
        f.speedSum += std::max(series.v(i), 0);
        f.drivingSeconds += series.v(i) > 0;
        f.maxSpeed = std::max(f.maxSpeed, series.v(i));
    }
    if (series.size() == 0) return report;

    std::vector<Found> found = Finder(series, vehicleClass, thresholds).Run();
    // Events are ordered by their first sample; events that start together follow the order of the
    // Behaviour enum.
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return a.first != b.first ? a.first < b.first : a.behaviour < b.behaviour;
    });
    report.events.reserve(found.size());
    for (const Found& e : found) {
        ++f.counts[static_cast<size_t>(e.behaviour)];
        const std::uint32_t firstRow = series[e.first].row;
        // The few values an event shows, read from the compact row: a day
        // can hold thousands of events, and a whole row costs far more.
        GridRow stamp;
        std::copy_n(rows.Stamp(firstRow), sizeof stamp.stamp, stamp.stamp);
        stamp.hundredths = rows.Hundredths(firstRow);
        const GridRows::Position at = rows.PositionAt(firstRow);
        BehaviourEvent event{};
        event.behaviour = e.behaviour;
        event.firstRow = firstRow;
        // lastRow is the first row of the event's last second, not the last row of that second.
        event.lastRow = series[e.last].row;
        event.dateTime = Cp949ToUtf8(stamp.DateTimeText());
        event.speed = rows.SpeedAt(firstRow);
        // Latitude and longitude stay at their zero defaults when the position is not usable.
        event.positionUsable = UsablePosition(at.state, at.gpsX, at.gpsY);
        if (event.positionUsable) {
            event.latitude = at.gpsY;
            event.longitude = at.gpsX;
        }
        report.events.push_back(std::move(event));
    }
    return report;
}

}  // namespace ondavia
