/*
 * Generates synthetic recorder input for tests and benchmarks: a line-form file of a chosen number
 * of records, a 24-hour file whose clock skips, repeats and runs back, a per-second TDTG_CLASS
 * table for one day, and a Recording loaded from the first file. The text generators write the
 * same fixed header and one printf record format, each line ending in CRLF. Every value comes from
 * the record index by modular or trigonometric arithmetic, so the output is the same on every run.
 */
#include "tests/support/synthetic.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/common/datetime.hpp"

namespace ondavia::test {

std::string SyntheticDayFile(int records, bool hundredths) {
    std::string header =
        "DTG#ON-T100         KMHEM41APXA12345621#12ABC3456  1234567890#D0000001         ";
    std::string out = header + "\r\n";
    out.reserve(out.size() + static_cast<size_t>(records) * 70);
    char line[96];
    for (int i = 0; i < records; ++i) {
        // With hundredths each record is one hundredth of a second later, otherwise one second;
        // record 250 is at 2.50 s or at 250 s.
        const int centis = hundredths ? i : i * 100;
        const int secs = centis / 100;
        // A minute standing after every two minutes of driving.
        const int speed = (secs / 60) % 3 == 0 ? secs % 4 : 30 + (secs * 7) % 90;
        std::snprintf(line, sizeof line,
                      "%04d%07d261210%02d%02d%02d%02d%03d%04d%d%09d%09d%03d%+06.2f%+06.2f%02d\r\n",
                      speed / 4 % 10000, (100000 + secs / 4) % 10000000, secs / 3600 % 24,
                      secs / 60 % 60, secs % 60, centis % 100, speed, 800 + speed * 20,
                      speed < 10 ? 1 : 0, 126900000 + secs % 100000, 37500000 + secs % 100000,
                      secs % 360, (secs % 41 - 20) * 0.6, (secs % 13 - 6) * 0.8,
                      secs % 500 == 0 ? 11 : 0);
        out += line;
    }
    return out;
}

std::string SyntheticNightShiftFile() {
    std::string out =
        "DTG#ON-T100         KMHEM41APXA12345621#12ABC3456  1234567890#D0000001         \r\n";
    out.reserve(out.size() + 86'400u * 70);
    const DateTime noon = ComposeDateTime(*EncodeDate(2026, 12, 10), 12 * 3'600'000);
    char line[96];
    // clock is independent of i, so stamps can skip, repeat or go back while records stay in file
    // order.
    int clock = 0;  // seconds after noon the recorder's clock shows
    for (int i = 0; i < 86'400; ++i) {
        // A second lost now and then, one written twice, and once the clock
        // set back by twenty seconds (it then repeats them).
        if (i % 9'973 == 17) ++clock;
        // From record 50000 the next twenty stamps repeat ones already written.
        if (i == 50'000) clock -= 20;
        const bool twice = i % 7'919 == 5;
        const int speed = (i / 60) % 4 == 0 ? i % 4 : 25 + (i * 7) % 80;
        const std::string stamp = FormatDateTime("yymmddhhnnss", AddSeconds(clock, noon));
        std::snprintf(line, sizeof line, "%04d%07d%s00%03d%04d%d%09d%09d%03d%+06.2f%+06.2f%02d\r\n",
                      speed / 4 % 10000, (100000 + i / 4) % 10000000, stamp.c_str(), speed,
                      800 + speed * 20, speed < 10 ? 1 : 0, 126900000 + i % 100000,
                      37500000 + i % 100000, i % 360, (i % 41 - 20) * 0.6, (i % 13 - 6) * 0.8,
                      i % 500 == 0 ? 11 : 0);
        out += line;
        // A record written twice leaves the clock unchanged, so the next record has the same
        // stamp.
        if (!twice) ++clock;
    }
    return out;
}

TDTG_CLASS SyntheticDayTable() {
    const DateTime day = ComposeDateTime(*EncodeDate(2026, 12, 10), 0);
    TDTG_CLASS t;
    t.Reserve(86'400);
    int km = 0;
    for (int s = 0; s < 86'400; ++s) {
        const double h = s / 3600.0;
        // Driving lies between 5.5 and 22 hours and only in the first 2.4 hours of each 3-hour
        // block.
        const bool driving = h > 5.5 && h < 22.0 && std::fmod(h, 3.0) < 2.4;
        int speed = 0;
        if (driving)
            speed = static_cast<int>(70 + 45 * std::sin(s / 900.0) + 10 * std::sin(s / 37.0));
        // The sine terms can push the speed below zero; it is clamped to 0.
        speed = std::max(0, speed);
        const DateTime at = AddSeconds(s, day);
        TDTG_RECORD r;
        r.InfoDateTime.Assign(FormatDateTime("yy-mm-dd hh:nn:ss", at));
        r.InfoTime.Assign(FormatDateTime("hh:nn:ss", at));
        r.Speed = static_cast<std::uint16_t>(speed);
        r.RPM = static_cast<std::uint16_t>(driving ? 700 + speed * 22 : 0);
        r.Brake = driving && std::sin(s / 53.0) > 0.93 ? 1 : 0;
        r.Engine = driving || (h > 5.3 && h < 22.2) ? 1.0 : 0.2;
        // A driving second adds a kilometre every 3600 / speed seconds; at speed 72 that is each
        // second divisible by 50.
        if (driving && s % std::max(1, 3600 / std::max(speed, 1)) == 0) ++km;
        r.Km = km;
        r.Gx = driving ? 0.4 * std::sin(s / 21.0) + (r.Brake ? -0.6 : 0.0) : 0.0;
        // A 2.0 lateral spike is added at each multiple of 4000 seconds while driving.
        r.Gy = driving ? 0.35 * std::sin(s / 47.0) + (s % 4000 == 0 ? 2.0 : 0.0) : 0.0;
        t.Add(r);
    }
    return t;
}

Recording SyntheticRecording(int records, bool hundredths) {
    LoadOptions options;
    options.upperName =
        hundredths ? "20261210-BENCH001-C-01-AAAAAAA.TXT" : "20261210-BENCH001-S-01-AAAAAAA.TXT";
    options.hundredths = hundredths;
    options.pivotYear = 2026;
    Recording r;
    LoadRecordingBytes(SyntheticDayFile(records, hundredths), options, r);
    return r;
}

}  // namespace ondavia::test
