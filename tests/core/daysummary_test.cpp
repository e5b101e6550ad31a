/*
 * Checks how a day's DrivingFigures become the summary's label and value texts, and how behaviour
 * and check events merge into one list that is searched by row and written as CSV.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/driving/daysummary.hpp"
#include "core/viewer/eventlist.hpp"

namespace ondavia {
namespace {

// Distance is speedSum / 3600 = 216 000 / 3600 = 60.0 km, stop time is samples minus driving
// seconds (1800 s), and 3 behaviours over 60 km give 5.00 per 100 km; after the 8 fixed items
// comes one count per behaviour, indexed by Behaviour.
TEST(DaySummary, FiguresBecomeTheShownTexts) {
    DrivingFigures f;
    f.vehicleClass = VehicleClass::Bus;
    f.samples = 7'200;         // two hours of seconds
    f.drivingSeconds = 5'400;  // 1:30:00 moving
    f.speedSum = 5'400 * 40;   // 60 km at 40 km/h on average
    f.maxSpeed = 97;
    f.counts[static_cast<size_t>(Behaviour::RapidDecel)] = 2;
    f.counts[static_cast<size_t>(Behaviour::Overspeed)] = 1;
    const std::vector<SummaryItem> items = SummaryItems(SummariseDay(f));
    const std::vector<std::pair<std::string, std::string>> want = {
        {"차종", "버스"},        {"주행거리", "60.0 km"}, {"운전시간", "1:30:00"},
        {"정차시간", "0:30:00"}, {"최고속도", "97 km/h"}, {"평균속도", "40.0 km/h"},
        {"위험운전", "3건"},     {"100km당", "5.00건"},   {"과속", "1"},
    };
    ASSERT_EQ(items.size(), 8u + kBehaviourCount);
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(items[i].label, want[i].first);
        EXPECT_EQ(items[i].value, want[i].second);
    }
    EXPECT_EQ(items[8 + static_cast<size_t>(Behaviour::RapidDecel)].value, "2");

    // Standing all day, under a kilometre: no average, no rate.
    DrivingFigures still;
    // With no driving seconds and under a kilometre the average and the rate show "-", and all 60
    // samples count as stopped.
    still.samples = 60;
    const std::vector<SummaryItem> none = SummaryItems(SummariseDay(still));
    EXPECT_EQ(none[3].value, "0:01:00");
    EXPECT_EQ(none[5].value, "-");
    EXPECT_EQ(none[7].value, "-");
    EXPECT_EQ(DurationText(100 * 3600 + 61), "100:01:01");
    EXPECT_EQ(DurationText(-5), "0:00:00");
}

// Entries are ordered by row, behaviours first on a shared row; EntryAtRow gives the first entry
// whose row is at least the given one, or the size when none is. The CSV quotes fields with a
// comma or quote, doubling quotes and writing control bytes as \x escapes, and leaves the position
// blank unless positionUsable.
TEST(EventList, MergedByRowThenKindFoundAndWritten) {
    auto entry = [](bool check, int index, std::uint32_t row, std::string time) {
        EventEntry e;
        e.kind = {check, index};
        e.row = e.lastRow = row;
        e.time = std::move(time);
        e.speed = 30;
        return e;
    };
    std::vector<EventEntry> behaviours = {entry(false, 4, 10, "26-12-10 10:00:10"),
                                          entry(false, 0, 20, "26-12-10 10:00:20")};
    behaviours[1].positionUsable = true;
    behaviours[1].latitude = 37.5;
    behaviours[1].longitude = 127.25;
    const std::vector<EventEntry> checks = {entry(true, 7, 10, "a,\"b\"\x1b"),
                                            entry(true, 1, 5, "26-12-10 10:00:05")};
    const std::vector<EventEntry> all = MergeEntries(behaviours, checks);
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0].row, 5u);
    EXPECT_EQ(all[1].kind, (EventKind{false, 4}));  // behaviours before checks on one row
    EXPECT_EQ(all[2].kind, (EventKind{true, 7}));
    EXPECT_EQ(EntryAtRow(all, 0), 0u);
    EXPECT_EQ(EntryAtRow(all, 10), 1u);
    EXPECT_EQ(EntryAtRow(all, 11), 3u);
    EXPECT_EQ(EntryAtRow(all, 21), 4u);
    EXPECT_EQ(EventKindName({true, 7}), "검사 7 속도 급변");
    EXPECT_EQ(EventsCsv(all),
              "kind,name,row,last_row,time,speed,latitude,longitude\n"
              "check1,검사 1 가속도,5,5,26-12-10 10:00:05,30,,\n"
              "rapid_decel,급감속,10,10,26-12-10 10:00:10,30,,\n"
              "check7,검사 7 속도 급변,10,10,\"a,\"\"b\"\"\\x1b\",30,,\n"
              "overspeed,과속,20,20,26-12-10 10:00:20,30,37.500000,127.250000\n");
}

}  // namespace
}  // namespace ondavia
