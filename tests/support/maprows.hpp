// Rows with positions for the map tests: a line-form file of a few records
// loaded into a Recording, one of them with the GPS fault code.
#pragma once

#include <string>
#include <vector>

#include "core/data/recording.hpp"
#include "tests/support/builders.hpp"

namespace ondavia::test {

inline RecordFields Row(const char* time, const char* lat, const char* lon,
                        const char* state = "00") {
    RecordFields f;
    f.time = time;
    f.lat = lat;
    f.lon = lon;
    f.state = state;
    return f;
}

// Four rows, the second with the GPS fault code.
inline std::vector<RecordFields> FourRows() {
    return {Row("100000", "037500000", "127000000"), Row("100001", "037510000", "127010000", "11"),
            Row("100002", "037520000", "127020000"), Row("100003", "037540000", "127040000")};
}

inline bool LoadInto(Recording& rec, const std::vector<RecordFields>& rows,
                     bool hundredths = false) {
    std::string bytes = MakeHeader() + "\r\n";
    for (const RecordFields& f : rows)
        bytes += MakeRecord(f) + "\r\n";
    LoadOptions o;
    o.upperName = "20261210-12345678-02.TXT";
    o.fileMode = FileLayout::Lines;
    o.hundredths = hundredths;
    o.pivotYear = 2026;
    return LoadRecordingBytes(bytes, o, rec).ok();
}

}  // namespace ondavia::test
