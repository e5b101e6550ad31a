// A synthetic recording of any length for benchmarks and large tests: a
// text-layout file (68-character records) of driving with stops, one record
// a second or a hundredth, from midnight of 2026-12-10.
#pragma once

#include <string>

#include "core/data/record.hpp"
#include "core/data/recording.hpp"

namespace ondavia::test {

std::string SyntheticDayFile(int records, bool hundredths);
// That file loaded, under a 1-second (S) or 0.01-second (C) file's name.
Recording SyntheticRecording(int records, bool hundredths);

// A taxi's night shift as a recorder writes it: 1-second records from noon of
// 2026-12-10 to noon of the next day (86 400 lines, so it crosses midnight),
// with the clock's usual faults: a few missing seconds, a few seconds written
// twice, and one step back of the clock by twenty seconds.
std::string SyntheticNightShiftFile();

// A record table of one day, one record a second, with driving that moves
// every chart series: speeds on both sides of 100 km/h, braking, stops with
// the engine off, distance, and G values with a few spikes above the cap.
TDTG_CLASS SyntheticDayTable();

}  // namespace ondavia::test
