// The events list beside the chart: the behaviour events of the shown file
// and, on request, the hits of any of the ten record checks, in one list in
// record order. Picking an entry moves the grid, the chart and the map to its
// row; the list can be filtered by kind and written as CSV.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/data/record.hpp"
#include "core/driving/behaviours.hpp"
#include "core/search/recordsearch.hpp"

namespace ondavia {

// A kind of entry: one of the eleven behaviours, or one of the ten checks.
struct EventKind {
    bool check = false;  // false: a behaviour
    int index = 0;       // Behaviour, or SearchKind (1..10)

    bool operator==(const EventKind&) const = default;
    // Behaviours first, in their table's order, then the checks by number.
    int Order() const { return check ? kBehaviourCount + index : index; }
};
// "과속", ... for a behaviour; "검사 1 가속도", ... for a check (UTF-8).
std::string EventKindName(EventKind kind);
// "overspeed", ... for a behaviour; "check1", ... for a check.
std::string EventKindId(EventKind kind);

struct EventEntry {
    EventKind kind;
    std::uint32_t row = 0;      // the grid row the entry moves to
    std::uint32_t lastRow = 0;  // the last row it spans (row for a check hit)
    std::string time;           // grid column 0 of row, UTF-8
    int speed = 0;              // km/h at row
    bool positionUsable = false;
    double latitude = 0, longitude = 0;
};

std::vector<EventEntry> BehaviourEntries(const DrivingReport& report);
std::vector<EventEntry> CheckEntries(const GridRows& rows, const SearchRun& run);
// Both lists as one, by row; entries of one row in the order of their kinds.
std::vector<EventEntry> MergeEntries(std::vector<EventEntry> a, const std::vector<EventEntry>& b);

// The index of the entry at or after row (entries.size() when none): the
// entry a grid move lands on.
size_t EntryAtRow(const std::vector<EventEntry>& entries, std::uint32_t row);

// "kind,name,row,last_row,time,speed,latitude,longitude" and one line an
// entry (six decimals, empty where the position is not usable); CR LF none,
// "\n" line ends, texts escaped as the other CSV tables escape them.
std::string EventsCsv(const std::vector<EventEntry>& entries);

}  // namespace ondavia
