// The eleven driving behaviours on small constructed drives: each rule at and
// just short of its threshold for every class, the breaks that stop a rule,
// the U-turn's precedence over turns, 0.01-second files and the figures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/common/inifile.hpp"
#include "core/driving/behaviours.hpp"
#include "tests/support/builders.hpp"

namespace ondavia {
namespace {

// A drive one row at a time from 10:00:00 of 2026-12-10, heading kept
// between rows.
class Drive {
  public:
    // The next second at speed v, heading h.
    Drive& Add(int v, int h) {
        // Each call takes the next second, so consecutive Adds make an unbroken run.
        Push(next_++, v, h, 0);
        return *this;
    }
    // Keeps the heading of the last row pushed.
    Drive& Add(int v) { return Add(v, heading_); }
    Drive& Hold(int seconds, int v, int h) {
        for (int i = 0; i < seconds; ++i)
            Add(v, h);
        return *this;
    }
    Drive& Hold(int seconds, int v) { return Hold(seconds, v, heading_); }
    // total degrees spread over the seconds, the remainder on the last.
    Drive& Turn(int seconds, int v, int total) {
        // Integer division truncates toward zero. For example, Turn(4, v, -62) uses a step of -15
        // for three rows, and the last row gets -62 - (-45) = -17.
        const int step = total / seconds;
        for (int i = 0; i < seconds; ++i)
            Add(v, Wrap(heading_ + (i + 1 < seconds ? step : total - step * (seconds - 1))));
        return *this;
    }
    // A missing second.
    Drive& Skip() {
        // The second is used up with no row, so the next row comes two seconds after the last one.
        ++next_;
        return *this;
    }
    // A row at the second of the last one.
    Drive& Repeat(int v) {
        // Uses next_ - 1 and does not advance, so two rows share one second.
        Push(next_ - 1, v, heading_, 0);
        return *this;
    }
    // A row whose date cannot be read (month 13); its second still passes.
    Drive& Unreadable(int v) {
        Push(next_++, v, heading_, 0);
        // Bytes 2 and 3 of the stamp, right after "26", are overwritten with "13". next_ has still
        // advanced, so the rows that follow keep their times.
        std::memcpy(rows_.back().stamp + 2, "13", 2);
        return *this;
    }
    // A row at a GPS fault (state 11).
    Drive& Fault(int v) {
        // The same row as Add, except that its state is 11.
        Push(next_++, v, heading_, 11);
        return *this;
    }
    // The clock goes back two seconds.
    Drive& StepBack() {
        // After rows at seconds 0, 1 and 2, next_ is 3; stepping back makes the next row second 1,
        // earlier than the last row's second 2.
        next_ -= 2;
        return *this;
    }
    GridRows Rows() const { return GridRows(rows_); }
    size_t size() const { return rows_.size(); }

  private:
    // Folds negative headings too: Wrap(-15) = ((-15) + 360) % 360 = 345.
    static int Wrap(int h) { return ((h % 360) + 360) % 360; }
    void Push(int second, int v, int h, int state) {
        heading_ = h;
        GridRow r{};
        // The 14 stamp bytes are the date digits, the clock at 36 000 seconds (10:00:00) plus the
        // second, then "00".
        const std::string stamp = "261210" + test::ClockText(36000 + second) + "00";
        std::memcpy(r.stamp, stamp.data(), 14);
        r.speed = v;
        r.azimuth = h;
        r.state = state;
        // The longitude moves 0.0001 per second, so each row has its own position; second 3, for
        // example, is at 127.0003.
        r.gpsX = 127.0 + second * 0.0001;
        r.gpsY = 37.5;
        rows_.push_back(r);
    }
    std::vector<GridRow> rows_;
    int next_ = 0;
    int heading_ = 90;
};

// Returns the count of each behaviour, indexed by the Behaviour's value; the thresholds default to
// DrivingThresholds{}.
std::array<std::int64_t, kBehaviourCount> Counts(const Drive& d, VehicleClass c,
                                                 const DrivingThresholds& t = {}) {
    return FindBehaviours(d.Rows(), c, t).figures.counts;
}
std::int64_t Count(const Drive& d, VehicleClass c, Behaviour b) {
    return Counts(d, c)[static_cast<size_t>(b)];
}

struct RuleCase {
    std::string name;
    std::function<Drive(const DrivingThresholds&, VehicleClass)> drive;
    Behaviour behaviour;
    std::int64_t expected;
};

std::vector<RuleCase> RuleCases() {
    using B = Behaviour;
    using K = ClassThreshold;
    // Returns the given class's threshold shifted by delta. It is read when the drive is built, so
    // each class uses its own value.
    auto at = [](K k, int delta) {
        return
            [k, delta](const DrivingThresholds& t, VehicleClass c) { return t.Of(c, k) + delta; };
    };
    std::vector<RuleCase> cases;
    // d = 0 puts each rule exactly at its threshold, where it must fire once; d = -1 puts it one
    // unit short, where it must not fire.
    for (int d : {0, -1}) {
        const std::int64_t hit = d == 0;
        const std::string tag = d == 0 ? " at" : " short";
        auto A = at(K::Accel, d), S = at(K::Start, d), D = at(K::Decel, d), C = at(K::Heading, d);
        // Three seconds at 20, then a one-second rise of Accel + d at row 3, held steady so no
        // second change follows.
        cases.push_back({"accel" + tag,
                         [A](auto& t, auto c) { return Drive().Hold(3, 20).Hold(3, 20 + A(t, c)); },
                         B::RapidAccel, hit});
        // From 5 km/h the same kind of rise counts as a start rather than an acceleration.
        cases.push_back({"start" + tag,
                         [S](auto& t, auto c) { return Drive().Hold(3, 5).Hold(3, 5 + S(t, c)); },
                         B::RapidStart, hit});
        // A fall of Decel + d that ends at 6 is a deceleration; the same fall ending at 5, in the
        // next case, is a stop.
        cases.push_back({"decel" + tag,
                         [D](auto& t, auto c) { return Drive().Hold(3, 6 + D(t, c)).Hold(3, 6); },
                         B::RapidDecel, hit});
        cases.push_back({"stop" + tag,
                         [D](auto& t, auto c) { return Drive().Hold(3, 5 + D(t, c)).Hold(3, 5); },
                         B::RapidStop, hit});
        // One row turned by the Heading threshold and straight back, at a steady 40. The overtake
        // case below is the same but ends at 43.
        cases.push_back({"lane change heading" + tag,
                         [C](auto& t, auto c) {
                             return Drive().Hold(3, 40, 90).Add(40, 90 + C(t, c)).Hold(6, 40, 90);
                         },
                         B::RapidLaneChange, hit});
        cases.push_back({"overtake heading" + tag,
                         [C](auto& t, auto c) {
                             return Drive().Hold(3, 40, 90).Add(40, 90 + C(t, c)).Hold(6, 43, 90);
                         },
                         B::RapidOvertake, hit});
        // The speeds of the windowed rules.
        cases.push_back({"lane change speed" + tag,
                         [d](auto& t, auto c) {
                             // The lane change's minimum speed is fixed at 30 here, not read from
                             // the thresholds, so at 29 it does not count.
                             const int v = 30 + d, h = 90 + t.Of(c, K::Heading);
                             return Drive().Hold(3, v, 90).Add(v, h).Hold(6, v, 90);
                         },
                         B::RapidLaneChange, hit});
        cases.push_back(
            {"right turn speed" + tag,
             [d](auto& t, auto c) {
                 // Turns 60 degrees over TurnSeconds at TurnSpeed + d. The angle cases below keep
                 // the speed and move the angle instead.
                 const int v = t.Of(c, K::TurnSpeed) + d;
                 return Drive().Hold(3, v, 0).Turn(t.Of(c, K::TurnSeconds), v, 60).Hold(3, v);
             },
             B::RapidRightTurn, hit});
        cases.push_back(
            {"right turn angle" + tag,
             [d](auto& t, auto c) {
                 const int v = t.Of(c, K::TurnSpeed);
                 return Drive().Hold(3, v, 0).Turn(t.Of(c, K::TurnSeconds), v, 60 + d).Hold(3, v);
             },
             B::RapidRightTurn, hit});
        cases.push_back(
            {"left turn angle" + tag,
             [d](auto& t, auto c) {
                 const int v = t.Of(c, K::TurnSpeed);
                 // A negative total turns left; -60 - d is -59 when one short.
                 return Drive().Hold(3, v, 0).Turn(t.Of(c, K::TurnSeconds), v, -60 - d).Hold(3, v);
             },
             B::RapidLeftTurn, hit});
        cases.push_back(
            {"u-turn speed" + tag,
             [d](auto& t, auto c) {
                 const int v = t.Of(c, K::UTurnSpeed) + d;
                 // Turns 170 degrees over UTurnSeconds. The angle case that follows turns -160 - d
                 // to the left, so 160 is its minimum.
                 return Drive().Hold(3, v, 0).Turn(t.Of(c, K::UTurnSeconds), v, 170).Hold(3, v);
             },
             B::RapidUTurn, hit});
        cases.push_back({"u-turn angle" + tag,
                         [d](auto& t, auto c) {
                             const int v = t.Of(c, K::UTurnSpeed);
                             return Drive()
                                 .Hold(3, v, 0)
                                 .Turn(t.Of(c, K::UTurnSeconds), v, -160 - d)
                                 .Hold(3, v);
                         },
                         B::RapidUTurn, hit});
        cases.push_back(
            {"overspeed" + tag,
             [d](auto&, auto) { return Drive().Hold(3, 90).Hold(5, 101 + d).Hold(3, 90); },
             B::Overspeed, hit});
        cases.push_back(
            {"long overspeed" + tag,
             [d](auto&, auto) { return Drive().Hold(3, 90).Hold(180 + d, 101).Hold(3, 90); },
             B::LongOverspeed, hit});
    }
    // Where the speed before decides between acceleration and start, and the
    // speed after between deceleration and stop.
    cases.push_back(
        {"accel from 6",
         [](auto& t, auto c) { return Drive().Hold(3, 6).Hold(3, 6 + t.Of(c, K::Start)); },
         B::RapidAccel, 1});
    // From 6 the rise is an acceleration and not a start. From 5, in the next case, it is not an
    // acceleration.
    cases.push_back(
        {"no start from 6",
         [](auto& t, auto c) { return Drive().Hold(3, 6).Hold(3, 6 + t.Of(c, K::Start)); },
         B::RapidStart, 0});
    cases.push_back(
        {"no accel from 5",
         [](auto& t, auto c) { return Drive().Hold(3, 5).Hold(3, 5 + t.Of(c, K::Start)); },
         B::RapidAccel, 0});
    // A fall that ends at 5 is a stop, so it is no deceleration.
    cases.push_back(
        {"no decel to 5",
         [](auto& t, auto c) { return Drive().Hold(3, 5 + t.Of(c, K::Decel)).Hold(3, 5); },
         B::RapidDecel, 0});
    // A lane change gains at most LaneChangeAccel: a gain of 3 makes it an overtake.
    cases.push_back(
        {"no lane change when overtaking",
         [](auto& t, auto c) {
             return Drive().Hold(3, 40, 90).Add(40, 90 + t.Of(c, K::Heading)).Hold(6, 43, 90);
         },
         B::RapidLaneChange, 0});
    // A gain of 2 is too small for an overtake.
    cases.push_back(
        {"no overtake at a gain of 2",
         [](auto& t, auto c) {
             return Drive().Hold(3, 40, 90).Add(40, 90 + t.Of(c, K::Heading)).Hold(6, 42, 90);
         },
         B::RapidOvertake, 0});
    // A heading that does not come back is no lane change.
    cases.push_back({"no lane change without return",
                     [](auto& t, auto c) {
                         // The heading turns once and then stays turned for all seven seconds.
                         return Drive().Hold(3, 40, 90).Hold(7, 40, 90 + t.Of(c, K::Heading));
                     },
                     B::RapidLaneChange, 0});
    // The U-turn is one event, not a U-turn and turns.
    for (int total : {180, -180, 160}) {
        const std::string side = total < 0 ? "left" : "right";
        for (B b : {B::RapidRightTurn, B::RapidLeftTurn, B::RapidUTurn})
            cases.push_back({"u-turn " + std::to_string(total) + " " + BehaviourId(b),
                             [total](auto& t, auto c) {
                                 // Each total is checked against all three behaviours: the U-turn
                                 // must count once and both turns never.
                                 const int v = t.Of(c, K::UTurnSpeed) + 10;
                                 return Drive()
                                     .Hold(3, v, 0)
                                     .Turn(t.Of(c, K::UTurnSeconds), v, total)
                                     .Hold(6, v);
                             },
                             b, b == B::RapidUTurn ? 1 : 0});
    }
    return cases;
}

TEST(Behaviours, EachRuleAtAndShortOfItsThresholdForEveryClass) {
    const DrivingThresholds t;
    // The cases are built anew for each class, so the speeds and angles taken from thresholds come
    // from that class.
    for (VehicleClass c : {VehicleClass::Truck, VehicleClass::Bus, VehicleClass::Taxi}) {
        for (const RuleCase& rc : RuleCases()) {
            SCOPED_TRACE(std::string(VehicleClassId(c)) + ": " + rc.name);
            const Drive d = rc.drive(t, c);
            EXPECT_EQ(Counts(d, c, t)[static_cast<size_t>(rc.behaviour)], rc.expected);
        }
    }
}

TEST(Behaviours, ClassThresholdsDiffer) {
    // 7 km/h in a second from 20: a truck's and a bus's rapid acceleration, not a taxi's.
    Drive d = Drive().Hold(3, 20).Hold(3, 27);
    EXPECT_EQ(Count(d, VehicleClass::Truck, Behaviour::RapidAccel), 1);
    EXPECT_EQ(Count(d, VehicleClass::Bus, Behaviour::RapidAccel), 1);
    EXPECT_EQ(Count(d, VehicleClass::Taxi, Behaviour::RapidAccel), 0);
}

struct BreakCase {
    std::string name;
    std::function<Drive()> drive;
    Behaviour behaviour;
    std::int64_t expected;
};

TEST(Behaviours, BreaksStopTheRules) {
    using B = Behaviour;
    // All cases use taxi thresholds, where a 10 km/h rise in a second is an acceleration, as the
    // first case shows.
    const VehicleClass taxi = VehicleClass::Taxi;
    // A missing, repeated or unreadable second and a clock step back break comparisons between
    // rows. A GPS fault does not break the speed rules but does break heading windows, and so does
    // a heading of 360 for a lane change.
    const std::vector<BreakCase> cases = {
        {"accel unbroken", [] { return Drive().Hold(3, 20).Hold(3, 30); }, B::RapidAccel, 1},
        {"accel over a missing second", [] { return Drive().Hold(3, 20).Skip().Hold(3, 30); },
         B::RapidAccel, 0},
        {"accel over a repeated second", [] { return Drive().Hold(3, 20).Repeat(30).Hold(3, 30); },
         B::RapidAccel, 0},
        {"accel to an unreadable second",
         [] { return Drive().Hold(3, 20).Unreadable(30).Hold(3, 30); }, B::RapidAccel, 0},
        {"accel after a clock step back", [] { return Drive().Hold(3, 20).StepBack().Hold(3, 30); },
         B::RapidAccel, 0},
        {"accel at a GPS fault", [] { return Drive().Hold(3, 20).Fault(30).Hold(3, 30); },
         B::RapidAccel, 1},
        {"stop over a missing second", [] { return Drive().Hold(3, 30).Skip().Hold(3, 0); },
         B::RapidStop, 0},
        // An overspeed run broken in two is two events; neither lasts 180 seconds.
        {"overspeed split by a missing second",
         [] { return Drive().Hold(100, 110).Skip().Hold(100, 110); }, B::Overspeed, 2},
        {"long overspeed split by a missing second",
         [] { return Drive().Hold(100, 110).Skip().Hold(100, 110); }, B::LongOverspeed, 0},
        {"overspeed split by a repeated second",
         [] { return Drive().Hold(100, 110).Repeat(110).Hold(100, 110); }, B::Overspeed, 2},
        {"overspeed over a GPS fault",
         [] { return Drive().Hold(100, 110).Fault(110).Hold(100, 110); }, B::Overspeed, 1},
        {"long overspeed over a GPS fault",
         [] { return Drive().Hold(100, 110).Fault(110).Hold(100, 110); }, B::LongOverspeed, 1},
        {"lane change with a GPS fault in the window",
         [] { return Drive().Hold(3, 40, 90).Add(40, 100).Add(40, 90).Fault(40).Hold(4, 40, 90); },
         B::RapidLaneChange, 0},
        {"lane change with a missing second in the window",
         [] { return Drive().Hold(3, 40, 90).Add(40, 100).Add(40, 90).Skip().Hold(4, 40, 90); },
         B::RapidLaneChange, 0},
        {"lane change at a heading of 360",
         [] {
             return Drive().Hold(3, 40, 90).Add(40, 100).Add(40, 90).Add(40, 360).Hold(4, 40, 90);
         },
         B::RapidLaneChange, 0},
        {"turn with a GPS fault in the window",
         [] { return Drive().Hold(3, 40, 0).Add(40, 30).Fault(40).Add(40, 90).Hold(3, 40); },
         B::RapidRightTurn, 0},
        {"turn with an unreadable second in the window",
         [] { return Drive().Hold(3, 40, 0).Add(40, 30).Unreadable(40).Add(40, 90).Hold(3, 40); },
         B::RapidRightTurn, 0},
        {"turn unbroken",
         [] { return Drive().Hold(3, 40, 0).Add(40, 30).Add(40, 60).Add(40, 90).Hold(3, 40); },
         B::RapidRightTurn, 1},
        // Headings fold across north: 350 to 20 is 30 degrees to the right.
        {"turn across north",
         [] { return Drive().Hold(3, 40, 330).Add(40, 350).Add(40, 20).Add(40, 50).Hold(3, 40); },
         B::RapidRightTurn, 1},
    };
    for (const BreakCase& bc : cases) {
        SCOPED_TRACE(bc.name);
        EXPECT_EQ(Count(bc.drive(), taxi, bc.behaviour), bc.expected);
    }
}

TEST(Behaviours, EventsCarryRowsTimePositionInOrder) {
    // Rows 0-2 at 20, rows 3-5 at 101 (overspeed; an acceleration at row 3),
    // a fault at row 6 still at 101, back to 20 at row 7 (a deceleration).
    Drive d = Drive().Hold(3, 20).Hold(3, 101).Fault(101).Hold(3, 20);
    const DrivingReport r = FindBehaviours(d.Rows(), VehicleClass::Taxi, {});
    ASSERT_EQ(r.events.size(), 3u);
    EXPECT_EQ(r.events[0].behaviour, Behaviour::Overspeed);  // same row: the table's order
    EXPECT_EQ(r.events[1].behaviour, Behaviour::RapidAccel);
    EXPECT_EQ(r.events[0].firstRow, 3u);
    // The overspeed run goes on through the fault at row 6, which is still at 101.
    EXPECT_EQ(r.events[0].lastRow, 6u);
    EXPECT_EQ(r.events[1].lastRow, 3u);
    // The date comes from the stamp's digits (26-12-10), followed by the row's clock.
    EXPECT_EQ(r.events[0].dateTime, "26-12-10 10:00:03");
    EXPECT_EQ(r.events[0].speed, 101);
    EXPECT_TRUE(r.events[0].positionUsable);
    EXPECT_DOUBLE_EQ(r.events[0].latitude, 37.5);
    // The longitude is gpsX: 127.0 + 3 × 0.0001 at row 3.
    EXPECT_DOUBLE_EQ(r.events[0].longitude, 127.0003);
    EXPECT_EQ(r.events[2].behaviour, Behaviour::RapidDecel);
    EXPECT_EQ(r.events[2].firstRow, 7u);

    // An event at a GPS fault has no position.
    Drive f = Drive().Hold(3, 20).Fault(30).Hold(2, 30);
    const DrivingReport rf = FindBehaviours(f.Rows(), VehicleClass::Taxi, {});
    // The acceleration falls on the fault row itself, row 3.
    ASSERT_EQ(rf.events.size(), 1u);
    EXPECT_FALSE(rf.events[0].positionUsable);

    // A window's last row is the window's last second.
    Drive u = Drive().Hold(3, 40, 0).Turn(6, 40, 180).Hold(3, 40);
    const DrivingReport ru = FindBehaviours(u.Rows(), VehicleClass::Taxi, {});
    ASSERT_EQ(ru.events.size(), 1u);
    EXPECT_EQ(ru.events[0].behaviour, Behaviour::RapidUTurn);
    // The turning rows are 3 to 8, and the window starts at row 2, the last row before the heading
    // changes.
    EXPECT_EQ(ru.events[0].firstRow, 2u);
    EXPECT_EQ(ru.events[0].lastRow, 8u);
}

TEST(Behaviours, FiguresAndRatesByHand) {
    // 100 s at 60, 10 s at 101, 100 s at 60: Σ v = 12 000 + 1 010 = 13 010,
    // 3.613 889 km; an acceleration, an overspeed and a deceleration.
    Drive d = Drive().Hold(100, 60).Hold(10, 101).Hold(100, 60).Hold(5, 0);
    const DrivingFigures f = FindBehaviours(d.Rows(), VehicleClass::Taxi, {}).figures;
    // Each row counts once at its speed: 100 × 60 + 10 × 101 + 100 × 60 + 5 × 0.
    EXPECT_EQ(f.speedSum, 13'010);
    // Each row is one second, so the distance is the speed sum divided by 3600 km: 13 010 / 3600.
    EXPECT_NEAR(f.DistanceKm(), 3.613889, 1e-6);
    // Only rows above zero speed count here; the five rows at 0 are samples only.
    EXPECT_EQ(f.drivingSeconds, 210);
    EXPECT_EQ(f.samples, 215);
    // The four events are an acceleration from 60 to 101, the overspeed, a deceleration from 101
    // to 60 and a stop from 60 to 0.
    EXPECT_EQ(f.Total(), 4);  // the drop to 0 is a stop
    // 1 / 3.613 889 km * 100 = 27.671; 4 / 3.613 889 * 100 = 110.684
    EXPECT_NEAR(*f.Rate(Behaviour::Overspeed), 27.671022, 1e-6);
    EXPECT_NEAR(*f.TotalRate(), 110.684089, 1e-6);
    // A behaviour that never happened over a long enough drive gets a rate of zero, not an empty
    // result.
    EXPECT_NEAR(*f.Rate(Behaviour::RapidLeftTurn), 0.0, 0.0);

    // Under 1 km there is no rate; at exactly 1 km there is.
    Drive shortDrive = Drive().Hold(59, 60).Hold(1, 59);
    // 59 × 60 + 59 = 3599, just under the 3600 that make 1 km.
    EXPECT_FALSE(FindBehaviours(shortDrive.Rows(), VehicleClass::Taxi, {}).figures.TotalRate());
    Drive oneKm = Drive().Hold(60, 60);
    EXPECT_TRUE(FindBehaviours(oneKm.Rows(), VehicleClass::Taxi, {}).figures.TotalRate());

    // A break loses no distance; no rows, no figures.
    Drive broken = Drive().Hold(10, 36).Skip().Unreadable(36).Repeat(36).Hold(10, 36);
    // 10 + 1 + 1 + 10 = 22 rows at 36; the skipped second has no row and adds nothing.
    EXPECT_EQ(FindBehaviours(broken.Rows(), VehicleClass::Taxi, {}).figures.speedSum, 22 * 36);
    // An empty set of rows gives zero samples.
    EXPECT_EQ(FindBehaviours(GridRows(), VehicleClass::Taxi, {}).figures.samples, 0);
}

TEST(Behaviours, HundredthsFilesTakeTheFirstRowOfEachSecond) {
    // Ten rows a second; the speeds inside a second would make events of
    // their own, but only each second's first row counts.
    std::vector<GridRow> rows;
    const int speeds[] = {20, 20, 20, 30, 30, 30};
    for (int s = 0; s < 6; ++s) {
        for (int z = 0; z < 10; ++z) {
            GridRow r{};
            char stamp[15];
            // The stamp ends in hundredths 00, 10 and so on up to 90 for rows z = 0 to 9 of a
            // second.
            std::snprintf(stamp, sizeof stamp, "261210%s%02d", test::ClockText(36000 + s).c_str(),
                          z * 10);
            std::memcpy(r.stamp, stamp, 14);
            r.hundredths = true;
            // Row 5 of each second drops to 0, which would start and stop events if every row
            // counted.
            r.speed = z == 5 ? 0 : speeds[s];
            r.azimuth = 90;
            r.gpsX = 127.0;
            r.gpsY = 37.5;
            rows.push_back(r);
        }
    }
    const DrivingReport r = FindBehaviours(GridRows(rows), VehicleClass::Taxi, {});
    EXPECT_EQ(r.figures.samples, 6);
    // First rows only: 20 + 20 + 20 + 30 + 30 + 30 = 150.
    EXPECT_EQ(r.figures.speedSum, 150);
    EXPECT_EQ(r.figures.drivingSeconds, 6);
    ASSERT_EQ(r.events.size(), 1u);
    EXPECT_EQ(r.events[0].behaviour, Behaviour::RapidAccel);
    // Row 30 is the first row of second 3, where 20 becomes 30.
    EXPECT_EQ(r.events[0].firstRow, 30u);
    EXPECT_EQ(r.events[0].lastRow, 30u);
    // A hundredths stamp prints its fraction after the seconds.
    EXPECT_EQ(r.events[0].dateTime, "26-12-10 10:00:03.00");

    // A second that comes back after another is a sample of its own, and a
    // clock step back: nothing compares across it.
    std::vector<GridRow> back(rows.begin(), rows.begin() + 30);
    // Row 10 is the first row of second 1.
    back.insert(back.end(), rows.begin() + 10, rows.begin() + 11);  // 10:00:01 again
    back.insert(back.end(), rows.begin() + 30, rows.end());
    const DrivingReport rb = FindBehaviours(GridRows(back), VehicleClass::Taxi, {});
    // Six seconds plus the returning row of second 1.
    EXPECT_EQ(rb.figures.samples, 7);
    // The rise to 30 comes after the clock went back, so it is not compared with the 20 before it.
    EXPECT_EQ(rb.figures.counts[static_cast<size_t>(Behaviour::RapidAccel)], 0);
}

TEST(Behaviours, ClassFromTheKindCode) {
    // A code is two digits: the first is 1 for bus, 2 for taxi and 3 for truck, and the second
    // runs from 1 to 9. Text after a space is allowed, while a third digit or any other form gives
    // no class.
    const std::vector<std::pair<std::string, std::optional<VehicleClass>>> codes = {
        {"11", VehicleClass::Bus},
        {"19", VehicleClass::Bus},
        {"21 - 일반택시", VehicleClass::Taxi},
        {"29", VehicleClass::Taxi},
        {"31", VehicleClass::Truck},
        {"39", VehicleClass::Truck},
        {"10", std::nullopt},
        {"20", std::nullopt},
        {"40", std::nullopt},
        {"3", std::nullopt},
        {"3x", std::nullopt},
        {"  ", std::nullopt},
        {"", std::nullopt},
        {"311", std::nullopt},
    };
    for (const auto& [label, expected] : codes) {
        SCOPED_TRACE(label);
        EXPECT_EQ(VehicleClassFromKindCode(label), expected);
    }
    Recording rec;
    rec.header.carKind = "31";
    DrivingSettings s;
    s.defaultClass = VehicleClass::Bus;
    // The header's kind code wins over the default class.
    EXPECT_EQ(ClassOfRecording(rec, s, std::nullopt), VehicleClass::Truck);
    // An explicit class wins over the header.
    EXPECT_EQ(ClassOfRecording(rec, s, VehicleClass::Taxi), VehicleClass::Taxi);
    rec.header.carKind = "99";
    // An unknown code falls back to the default class.
    EXPECT_EQ(ClassOfRecording(rec, s, std::nullopt), VehicleClass::Bus);
}

TEST(Behaviours, SettingsOverrideAndBadValuesFallBack) {
    const IniText ini(
        "[GENERAL]\r\nSpeedLimit=10\r\n"
        "[driving]\r\nspeedlimit=100\r\nTaxiAccel=7\r\nBusDecel=abc\r\nTruckStart=0\r\n"
        "TurnMinAngle=130\r\nDefaultClass=BUS\r\nLaneChangeSeconds=9999999999999\r\n");
    std::vector<std::string> problems;
    const DrivingSettings s = ReadDrivingSettings(ini, &problems);
    // The [GENERAL] value is ignored and the [driving] one counts, with section and key names
    // matched regardless of case.
    EXPECT_EQ(s.thresholds[Threshold::SpeedLimit], 100);
    EXPECT_EQ(s.thresholds.Of(VehicleClass::Taxi, ClassThreshold::Accel), 7);
    // A value that is not a number falls back to the default 9.
    EXPECT_EQ(s.thresholds.Of(VehicleClass::Bus, ClassThreshold::Decel), 9);
    // Zero is refused and falls back to 6.
    EXPECT_EQ(s.thresholds.Of(VehicleClass::Truck, ClassThreshold::Start), 6);
    // A value too large for the setting falls back to 5.
    EXPECT_EQ(s.thresholds[Threshold::LaneChangeSeconds], 5);
    // A minimum above its maximum: both back to their defaults.
    EXPECT_EQ(s.thresholds[Threshold::TurnMinAngle], 60);
    EXPECT_EQ(s.thresholds[Threshold::TurnMaxAngle], 120);
    // Class names are matched regardless of case.
    EXPECT_EQ(s.defaultClass, VehicleClass::Bus);
    // The settings above report five problems.
    ASSERT_EQ(problems.size(), 5u);
    const auto busDecel = std::find_if(problems.begin(), problems.end(), [](const std::string& p) {
        // The problem names the section in capitals and the key as it was written.
        return p.find("[DRIVING] BusDecel=abc") != std::string::npos;
    });
    ASSERT_NE(busDecel, problems.end());
    // It also gives the default used, in parentheses.
    EXPECT_NE(busDecel->find("기본값(9)"), std::string::npos) << *busDecel;

    std::vector<std::string> more;
    const DrivingSettings t =
        ReadDrivingSettings(IniText("[DRIVING]\nDefaultClass=van\nOvertakeAccel=2\n"), &more);
    // An unknown class name leaves the default, Taxi.
    EXPECT_EQ(t.defaultClass, VehicleClass::Taxi);
    // A value of 2 is not accepted, so the setting stays at 3.
    EXPECT_EQ(t.thresholds[Threshold::OvertakeAccel], 3);
    EXPECT_EQ(more.size(), 3u);

    // The new limit moves the overspeed rule.
    Drive d = Drive().Hold(3, 90).Hold(3, 119).Hold(3, 90);
    // Index 0 is the first behaviour in the table. At 119 km/h it is not counted under the read
    // limit of 100, but it is with the defaults.
    EXPECT_EQ(Counts(d, VehicleClass::Taxi, s.thresholds)[0], 0);
    EXPECT_EQ(Counts(d, VehicleClass::Taxi)[0], 1);
}

}  // namespace
}  // namespace ondavia
