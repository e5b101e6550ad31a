// The day at a glance: the figures a safety manager reads first for the
// shown file, as label and value texts that the main window's strip and the
// chart report's summary block both show.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/driving/behaviours.hpp"

namespace ondavia {

struct DaySummary {
    VehicleClass vehicleClass = VehicleClass::Taxi;
    double distanceKm = 0;
    std::int64_t drivingSeconds = 0;           // seconds moving (v > 0)
    std::int64_t standingSeconds = 0;          // seconds of the series standing still
    int maxSpeed = 0;                          // km/h
    std::optional<double> averageMovingSpeed;  // km/h over the moving seconds
    std::array<std::int64_t, kBehaviourCount> counts{};
    std::int64_t total = 0;
    std::optional<double> totalRate;  // events per 100 km; none under 1 km
};

DaySummary SummariseDay(const DrivingFigures& figures);

// "h:mm:ss"
std::string DurationText(std::int64_t seconds);

struct SummaryItem {
    std::string label;  // UTF-8
    std::string value;
};
// The summary's texts in the order they are shown: the class, distance,
// driving and standing time, top and average moving speed, the total and its
// rate per 100 km, then the eleven behaviours' counts.
std::vector<SummaryItem> SummaryItems(const DaySummary& summary);

}  // namespace ondavia
