/*
 * Builds the events list from two sources, a driving report's behaviour events and a record
 * search's hits, and merges them into one row-ordered vector. It also finds the entry for a grid
 * row and writes the list as CSV. Behaviour entries carry the report's first and last rows; check
 * entries take their time, speed and position from the grid row at the hit's record. EntryAtRow's
 * binary search relies on the order that MergeEntries produces.
 */
#include "core/viewer/eventlist.hpp"

#include <algorithm>
#include <cstdio>

#include "core/common/cp949.hpp"
#include "core/common/text.hpp"
#include "core/data/position.hpp"

namespace ondavia {

std::string EventKindName(EventKind kind) {
    // kind.index is cast back to the enum that the check flag selects, so it must lie in that
    // enum's range.
    if (!kind.check) return BehaviourName(static_cast<Behaviour>(kind.index));
    return "검사 " + std::to_string(kind.index) + " " +
           SearchKindName(static_cast<SearchKind>(kind.index));
}

std::string EventKindId(EventKind kind) {
    if (!kind.check) return BehaviourId(static_cast<Behaviour>(kind.index));
    return "check" + std::to_string(kind.index);
}

std::vector<EventEntry> BehaviourEntries(const DrivingReport& report) {
    std::vector<EventEntry> out;
    out.reserve(report.events.size());
    for (const BehaviourEvent& e : report.events) {
        EventEntry entry;
        entry.kind = {false, static_cast<int>(e.behaviour)};
        entry.row = e.firstRow;
        entry.lastRow = e.lastRow;
        entry.time = e.dateTime;
        entry.speed = e.speed;
        entry.positionUsable = e.positionUsable;
        entry.latitude = e.latitude;
        entry.longitude = e.longitude;
        out.push_back(std::move(entry));
    }
    return out;
}

std::vector<EventEntry> CheckEntries(const GridRows& rows, const SearchRun& run) {
    std::vector<EventEntry> out;
    out.reserve(run.hits.size());
    for (const SearchHit& hit : run.hits) {
        // Hits that name a record beyond the grid are dropped rather than read.
        if (hit.record >= rows.size()) continue;
        const GridRow row = rows[hit.record];
        EventEntry entry;
        entry.kind = {true, static_cast<int>(run.kind)};
        entry.row = entry.lastRow = hit.record;
        // Grid text is converted from CP949, so every entry's time is UTF-8, as the behaviour
        // entries' times are.
        entry.time = Cp949ToUtf8(row.DateTimeText());
        entry.speed = row.speed;
        entry.positionUsable = HasUsablePosition(row);
        entry.latitude = row.gpsY;
        entry.longitude = row.gpsX;
        out.push_back(std::move(entry));
    }
    return out;
}

std::vector<EventEntry> MergeEntries(std::vector<EventEntry> a, const std::vector<EventEntry>& b) {
    a.insert(a.end(), b.begin(), b.end());
    // stable_sort keeps entries with equal row and kind in input order, with a's before b's.
    std::stable_sort(a.begin(), a.end(), [](const EventEntry& x, const EventEntry& y) {
        return x.row != y.row ? x.row < y.row : x.kind.Order() < y.kind.Order();
    });
    return a;
}

size_t EntryAtRow(const std::vector<EventEntry>& entries, std::uint32_t row) {
    return static_cast<size_t>(
        std::lower_bound(entries.begin(), entries.end(), row,
                         [](const EventEntry& e, std::uint32_t r) { return e.row < r; }) -
        entries.begin());
}

std::string EventsCsv(const std::vector<EventEntry>& entries) {
    std::string out = "kind,name,row,last_row,time,speed,latitude,longitude\n";
    char buf[96];
    for (const EventEntry& e : entries) {
        out += EventKindId(e.kind);
        out += ',';
        AppendCsvField(out, EventKindName(e.kind));
        out += ',' + std::to_string(e.row) + ',' + std::to_string(e.lastRow) + ',';
        AppendCsvField(out, e.time);
        out += ',' + std::to_string(e.speed) + ',';
        if (e.positionUsable) {
            std::snprintf(buf, sizeof buf, "%.6f,%.6f", e.latitude, e.longitude);
            out += buf;
        } else {
            // One comma yields both empty position fields, keeping eight columns on every line.
            out += ',';
        }
        out += '\n';
    }
    return out;
}

}  // namespace ondavia
