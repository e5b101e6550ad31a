/*
 * Turns one recording's DrivingFigures into a DaySummary, then into the label and value texts that
 * are shown. SummariseDay copies the figures and derives standing time, average moving speed, the
 * total and its rate. SummaryItems formats these with DurationText and a fixed-decimal helper, and
 * writes "-" where a value is absent.
 */
#include "core/driving/daysummary.hpp"

#include <cstdio>

namespace ondavia {

DaySummary SummariseDay(const DrivingFigures& figures) {
    DaySummary s;
    s.vehicleClass = figures.vehicleClass;
    s.distanceKm = figures.DistanceKm();
    s.drivingSeconds = figures.drivingSeconds;
    // Standing time is every sample not counted as moving, so it covers seconds with v at or below
    // zero.
    s.standingSeconds = figures.samples - figures.drivingSeconds;
    s.maxSpeed = figures.maxSpeed;
    // With no moving seconds the average stays nullopt and is shown as "-". Otherwise, for
    // example, a speedSum of 36000 over 600 moving seconds gives 60.0 km/h.
    if (figures.drivingSeconds > 0)
        s.averageMovingSpeed =
            static_cast<double>(figures.speedSum) / static_cast<double>(figures.drivingSeconds);
    s.counts = figures.counts;
    s.total = figures.Total();
    s.totalRate = figures.TotalRate();
    return s;
}

std::string DurationText(std::int64_t seconds) {
    // A negative input is shown as "0:00:00". Hours do not wrap, so 3725 gives "1:02:05" and 90000
    // gives "25:00:00".
    if (seconds < 0) seconds = 0;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    return buf;
}

namespace {

std::string Decimal(double v, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

}  // namespace

std::vector<SummaryItem> SummaryItems(const DaySummary& s) {
    std::vector<SummaryItem> items;
    items.push_back({"차종", VehicleClassName(s.vehicleClass)});
    items.push_back({"주행거리", Decimal(s.distanceKm, 1) + " km"});
    items.push_back({"운전시간", DurationText(s.drivingSeconds)});
    items.push_back({"정차시간", DurationText(s.standingSeconds)});
    items.push_back({"최고속도", std::to_string(s.maxSpeed) + " km/h"});
    items.push_back({"평균속도", s.averageMovingSpeed ? Decimal(*s.averageMovingSpeed, 1) + " km/h"
                                                      : std::string("-")});
    items.push_back({"위험운전", std::to_string(s.total) + "건"});
    items.push_back({"100km당", s.totalRate ? Decimal(*s.totalRate, 2) + "건" : std::string("-")});
    // The eleven counts follow the eight fixed items, in the Behaviour enum's order.
    for (int b = 0; b < kBehaviourCount; ++b)
        items.push_back({BehaviourName(static_cast<Behaviour>(b)),
                         std::to_string(s.counts[static_cast<size_t>(b)])});
    return items;
}

}  // namespace ondavia
