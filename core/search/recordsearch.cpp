/*
 * Runs the ten record checks through one table, kChecks, that pairs each SearchKind with a scan
 * over the rows, a question builder and a summary builder. RunSearch finds the entry with Describe
 * and fills a SearchRun with hits and counters. HitQuestion and SummaryText later read that run to
 * build text, so the rows given to HitQuestion must be the ones searched. Each scan appends hits
 * in increasing record order and bumps counter1 or counter2. The helper lines turn record fields
 * into the window's texts, and the named Search functions only pick a kind and options for
 * RunSearch.
 */
#include "core/search/recordsearch.hpp"

#include <cmath>
#include <cstdio>

#include "core/common/cp949.hpp"
#include "core/common/text.hpp"
#include "core/data/position.hpp"

namespace ondavia {

const char* const kSearchClosingQuestion =
    "원하는 자료를 검색하였습니다.  작업을 종료하겠습니까?     ";

namespace {

// kCheckAgain ends the status, distance, band, time and speed-jump questions; kCheckWrongAgain
// ends the three position questions.
const char* const kCheckAgain = "틀린 부분의 확인을 계속 합니까?";
const char* const kCheckWrongAgain = "잘못된 부분의 확인을 계속 합니까?";

// Acceleration in whole hundredths of g; a garbled value never loads, so 0
// stands in for it.
std::int64_t Hundredths(double metresPerSecond2) {
    return GHundredths(metresPerSecond2).value_or(0);
}

// Record texts arrive in cp949 and are converted here, so every built line is UTF-8.
std::string T(const GridRow& r) { return Cp949ToUtf8(r.TimeText()); }
std::string DT(const GridRow& r) { return Cp949ToUtf8(r.DateTimeText()); }
std::string Brake(const GridRow& r) { return r.brakeOn ? "ON" : "OFF"; }

// "00": at least two digits.
std::string TwoDigits(std::int64_t v) {
    // For example, 7 gives "07" and 123 gives "123"; a 24-byte buffer holds any 64-bit value with
    // its sign.
    char buf[24];
    std::snprintf(buf, sizeof buf, "%02lld", static_cast<long long>(v));
    return buf;
}

// "##0.00"
std::string Fixed2(double v) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

// "%10.6F"
std::string Fixed6Width10(double v) {
    // Width 10 right-aligns coordinates, so 37.5 prints as " 37.500000" with one leading space.
    char buf[48];
    std::snprintf(buf, sizeof buf, "%10.6f", v);
    return buf;
}

int ReferenceValue(std::string_view text) {
    // Trims before parsing, so " 100 " reads 100; text that ReadInt32 rejects gives 0.
    auto v = ReadInt32(Trim(text));
    return v ? *v : 0;
}

bool PositionMoved(const GridRow& a, const GridRow& b) {
    // Any difference in gpsX, gpsY or azimuth counts as a move, so a change of azimuth alone is
    // enough.
    return a.gpsX != b.gpsX || a.gpsY != b.gpsY || a.azimuth != b.azimuth;
}

struct Band {
    int low, high;
};
// A band of plus or minus 2 percent around the reference, truncated toward zero: 100 gives
// 98..102, 2000 gives 1960..2040, and 49 gives a tolerance of 0, so only 49 itself is inside.
Band ReferenceBand(const SearchOptions& options) {
    int ref = ReferenceValue(options.reference);
    // Multiplying in 64 bits keeps ref*2 from overflowing int for large references.
    int tol = static_cast<int>(static_cast<std::int64_t>(ref) * 2 / 100);
    return {ref - tol, ref + tol};
}

}  // namespace

namespace {
// The six two-character fields, `step` bytes apart from the start of text.
DateTime ReadSixFields(std::string_view text, size_t step) {
    int parts[6];
    for (size_t k = 0; k < 6; ++k) {
        size_t pos = k * step;
        // A text too short for all six fields, or a field that ReadInt32 rejects, gives the zero
        // date-time rather than a partial value.
        if (pos + 2 > text.size()) return 0;
        auto v = ReadInt32(text.substr(pos, 2));
        if (!v) return 0;
        parts[k] = *v;
    }
    return MakeDateTime(parts[0], parts[1], parts[2], parts[3], parts[4], parts[5]);
}
}  // namespace

// Step 3 passes over one separator after each two-digit field, so fields are read at offsets 0, 3,
// 6, 9, 12 and 15, and anything after the sixth is ignored.
DateTime ParseRecordDateTime(std::string_view text) { return ReadSixFields(text, 3); }

namespace {

void Hit(SearchRun& run, size_t i, bool stepped = true) {
    // stepped defaults to true; only the device check's choice 0 and its default case pass false.
    run.hits.push_back({static_cast<std::uint32_t>(i), stepped});
}

// Two line breaks, placed between the parts of a question.
const std::string kBreaks = "\r\r";

std::string DistanceLine(const GridRow& x) {
    return T(x) + "  /  거리 : " + FormatThousands(x.km) +
           "Km  /  누적거리 : " + FormatThousands(x.totKm) + "Km";
}
std::string SpeedPositionLine(const GridRow& x) {
    return T(x) + "  /  속도 : " + FormatThousands(x.speed) +
           " km/h  /  좌표 : " + Fixed6Width10(x.gpsX) + ", " + Fixed6Width10(x.gpsY);
}
std::string SpeedBrakeLine(const GridRow& x) {
    return T(x) + "  /  속도 : " + FormatThousands(x.speed) + " km/h  /  브레이크 : " + Brake(x);
}
std::string SpeedBrakeStateLine(const GridRow& x) {
    return SpeedBrakeLine(x) + "  /  상태 : " + ZeroPad(x.state, 2, '0');
}
std::string PositionLine(const GridRow& x) {
    return "               좌표 : " + Fixed6Width10(x.gpsX) + ",  " + Fixed6Width10(x.gpsY) +
           ",  " + FormatThousands(x.azimuth);
}
std::string StatusLine(const GridRow& x) {
    return "주행시간  :  " + DT(x) + "     /     상태정보  :  " + TwoDigits(x.state);
}

// Counts each pair of records in a row (the later one is the hit) for which
// counted(previous, row) holds.
template <class Counted>
void EachPair(const GridRows& rows, SearchRun& run, Counted counted) {
    // Starting at 1 makes each pair (i-1, i), so zero or one record yields no hit and the first
    // record is never a hit.
    for (size_t i = 1; i < rows.size(); ++i) {
        if (counted(rows[i - 1], rows[i])) {
            ++run.counter1;
            Hit(run, i);
        }
    }
}

// Every record, including the first, is judged on its own; with reference 100, speeds of 97 or 103
// are hits, while 98 and 102 are not.
void RunBand(const GridRows& rows, const SearchOptions& options, SearchRun& run, bool rpm) {
    const Band band = ReferenceBand(options);
    for (size_t i = 0; i < rows.size(); ++i) {
        const int v = rpm ? rows[i].rpm : rows[i].speed;
        if (v < band.low || v > band.high) {
            ++run.counter1;
            Hit(run, i);
        }
    }
}

// Band questions show only the hit record and always give both speed and RPM, whichever band was
// searched.
std::string BandQuestion(const GridRow&, const GridRow& r) {
    return T(r) + "   /   속도 :  " + FormatThousands(r.speed) +
           " km/h   /   RPM :  " + FormatThousands(r.rpm) + " RPM   " + kBreaks + kCheckAgain;
}

// One check: how it runs over the rows, the question at a hit (from the
// record before it and the hit's record), and the count line that ends it.
struct CheckDescription {
    SearchKind kind;
    const char* name;  // short, for lists
    void (*run)(const GridRows& rows, const SearchOptions& options, SearchRun& run);
    std::string (*question)(const GridRow& previous, const GridRow& row);
    // summary receives counter1 already formatted as c1, so it formats only counter2 or records
    // itself.
    std::string (*summary)(const SearchRun& run, const std::string& c1);
};

// The ten checks, in the order of the search window's radio buttons.
constexpr CheckDescription kChecks[] = {
    {SearchKind::Acceleration, "가속도",
     [](const GridRows& rows, const SearchOptions&, SearchRun& run) {
         for (size_t i = 0; i < rows.size(); ++i) {
             // A record counts on X at 120 hundredths or more either way and on Y at 50; one
             // record may raise both counters yet adds a single hit.
             const bool x = std::llabs(Hundredths(rows[i].gx)) >= 120;
             const bool y = std::llabs(Hundredths(rows[i].gy)) >= 50;
             run.counter1 += x;
             run.counter2 += y;
             if (x || y) Hit(run, i);
         }
     },
     [](const GridRow&, const GridRow& r) {
         // The question recomputes the same whole hundredths the scan compared, so 123 hundredths
         // shows as 1.23.
         return "원하는 조건 의 가속도 내역을 찾았습니다.  \r\r[ X축 : ±1.2G 이상   Y축 : ±0.5G "
                "이상]  "
                "\r\r\r주행 시간  :  " +
                T(r) + "       X축 : " + Fixed2(static_cast<double>(Hundredths(r.gx)) / 100.0) +
                "       Y축 : " + Fixed2(static_cast<double>(Hundredths(r.gy)) / 100.0) + "   " +
                kBreaks + "확인을 계속 합니까?";
     },
     [](const SearchRun& run, const std::string& c1) {
         return "X축 횟수 : " + c1 + "회          Y축 횟수 : " + FormatThousands(run.counter2) +
                "회";
     }},
    {SearchKind::DeviceStatus, "장치 이상",
     [](const GridRows& rows, const SearchOptions& options, SearchRun& run) {
         const int k = options.stateChoice;
         for (size_t i = 0; i < rows.size(); ++i) {
             const GridRow& r = rows[i];
             const int s = r.state;
             // Records with state 0 are skipped for every choice, so the default case counts every
             // nonzero state.
             if (s == 0) continue;
             bool counted, stepped = true;
             switch (k) {
                 case 0:
                     // Choice 0 judges the position rather than the code, and its hits are counted
                     // but not stepped.
                     counted = !HasUsablePosition(r);
                     stepped = false;
                     break;
                 case 1:
                     counted = s == 12;
                     break;
                 case 2:
                     counted = s == 13;
                     break;
                 case 3:
                     counted = s == 21;
                     break;
                 case 4:
                     // Choice 4 counts every nonzero state except kGpsFaultState, and its hits are
                     // still stepped.
                     counted = s != kGpsFaultState;
                     break;
                 default:
                     // Choice 5, -1 or any value outside 0..4 lands here.
                     counted = true;
                     stepped = false;
             }
             if (counted) {
                 ++run.counter1;
                 Hit(run, i, stepped);
             }
         }
     },
     [](const GridRow&, const GridRow& r) { return StatusLine(r) + kBreaks + kCheckAgain; },
     [](const SearchRun& run, const std::string& c1) {
         const char* label;
         // Choices 4, 5 and -1 share the generic label; records is the whole row count, so the
         // line reads hits out of all records.
         switch (run.options.stateChoice) {
             case 0:
                 label = "G.P.S 장치 이상 횟수";
                 break;
             case 1:
                 label = "속도 센서 이상 횟수";
                 break;
             case 2:
                 label = "RPM 센서 이상 횟수";
                 break;
             case 3:
                 label = "센서 입력부 장치 이상 횟수";
                 break;
             default:
                 label = "장치 이상 횟수";
         }
         return std::string(label) + " / 전체 횟수  : " + c1 + "회 / " +
                FormatThousands(run.records) + "회";
     }},
    {SearchKind::Distance, "거리 오류",
     [](const GridRows& rows, const SearchOptions&, SearchRun& run) {
         for (size_t i = 1; i < rows.size(); ++i) {
             // Each column counts on its own when it drops below the record before, and equal
             // values pass; a record where both drop raises both counters but is one hit.
             const bool km = rows[i].km < rows[i - 1].km;
             const bool tot = rows[i].totKm < rows[i - 1].totKm;
             run.counter1 += km;
             run.counter2 += tot;
             if (km || tot) Hit(run, i);
         }
     },
     [](const GridRow& p, const GridRow& r) {
         return DistanceLine(p) + "   " + kBreaks + DistanceLine(r) + "   " + kBreaks + kCheckAgain;
     },
     [](const SearchRun& run, const std::string& c1) {
         return "거리 오류 : " + c1 + "회  / 누적거리 오류 : " + FormatThousands(run.counter2) +
                "회";
     }},
    {SearchKind::SpeedBand, "속도 오류",
     [](const GridRows& rows, const SearchOptions& options, SearchRun& run) {
         RunBand(rows, options, run, false);
     },
     BandQuestion,
     [](const SearchRun&, const std::string& c1) { return "속도 오류  :  " + c1 + "회"; }},
    {SearchKind::RpmBand, "RPM 오류",
     [](const GridRows& rows, const SearchOptions& options, SearchRun& run) {
         RunBand(rows, options, run, true);
     },
     BandQuestion,
     [](const SearchRun&, const std::string& c1) { return "RPM 오류  :  " + c1 + "회"; }},
    {SearchKind::TimeSequence, "시간 중복/누락",
     [](const GridRows& rows, const SearchOptions&, SearchRun& run) {
         // An empty grid leaves the run empty; a single record has no pair to check.
         if (rows.empty()) return;
         // The stamp holds the same two-character fields as the date-and-time
         // text, without the separators; status codes compared as numbers
         // are the "00" texts compared.
         auto stampTime = [&rows](size_t i) {
             // The first 12 characters of the stamp are read with step 2, at offsets 0, 2, 4, 6, 8
             // and 10.
             return ReadSixFields(std::string_view(rows[i].stamp, 12), 2);
         };
         DateTime prev = stampTime(0);
         for (size_t i = 1; i < rows.size(); ++i) {
             const DateTime cur = stampTime(i);
             const DateTime prev1 = SubtractSeconds(1, cur);
             const int s = rows[i].state, sp = rows[i - 1].state;
             // A pair is a gap unless the later stamp is exactly one second or zero seconds after
             // the earlier: 10:00:00 then 10:00:02 gives prev1 10:00:01, which matches neither, so
             // it is a hit.
             const bool gap = prev != prev1 && prev != cur;
             // Equal stamps count as a duplicate only when both states match or either is 0, so
             // two records in one second with different nonzero states pass.
             const bool duplicate = prev == cur && (sp == s || sp == 0 || s == 0);
             if (gap || duplicate) {
                 ++run.counter1;
                 Hit(run, i);
             }
             // prev takes each record's stamp, so every record is judged only against the one
             // right before it.
             prev = cur;
         }
     },
     [](const GridRow& p, const GridRow& r) {
         return StatusLine(p) + kBreaks + StatusLine(r) + kBreaks + kCheckAgain;
     },
     [](const SearchRun&, const std::string& c1) { return "오류 횟수  :  " + c1 + "회"; }},
    {SearchKind::SpeedJump, "속도 급변",
     [](const GridRows& rows, const SearchOptions&, SearchRun& run) {
         EachPair(rows, run, [](const GridRow& a, const GridRow& b) {
             // A hit when speed changes by more than 15 either way: 40 then 56 is a hit, 40 then
             // 55 is not; the 64-bit difference cannot overflow.
             return std::llabs(static_cast<std::int64_t>(b.speed) - a.speed) > 15;
         });
     },
     [](const GridRow& p, const GridRow& r) {
         const std::int64_t d = std::llabs(static_cast<std::int64_t>(r.speed) - p.speed);
         return T(p) + "  /  속도 :  " + FormatThousands(p.speed) + " km/h   " + kBreaks + T(r) +
                "  /  속도 :  " + FormatThousands(r.speed) +
                " km/h  / 속도차 :  " + FormatThousands(d) + " km/h   " + kBreaks + kCheckAgain;
     },
     [](const SearchRun&, const std::string& c1) { return "속도 이상 :  " + c1 + "회"; }},
    {SearchKind::FrozenPosition, "GPS 좌표 중복",
     [](const GridRows& rows, const SearchOptions&, SearchRun& run) {
         EachPair(rows, run, [](const GridRow& a, const GridRow& b) {
             // Both records must be at speed 5 or more and neither may carry kGpsFaultState; the
             // coordinates must be exactly equal, and azimuth is not compared.
             return b.speed >= 5 && a.speed >= 5 && b.state != kGpsFaultState &&
                    a.state != kGpsFaultState && b.gpsX == a.gpsX && b.gpsY == a.gpsY;
         });
     },
     [](const GridRow& p, const GridRow& r) {
         return SpeedPositionLine(p) + "   " + kBreaks + SpeedPositionLine(r) + "   " + kBreaks +
                kCheckWrongAgain;
     },
     [](const SearchRun&, const std::string& c1) { return "GPS 좌표 중복 :  " + c1 + "회"; }},
    {SearchKind::StandingMove, "정지 중 위치 변경",
     [](const GridRows& rows, const SearchOptions&, SearchRun& run) {
         EachPair(rows, run, [](const GridRow& a, const GridRow& b) {
             // Both speeds must be under 5 and the coordinates or azimuth must change, the reverse
             // of the frozen-position condition.
             return b.speed < 5 && a.speed < 5 && PositionMoved(a, b);
         });
     },
     [](const GridRow& p, const GridRow& r) {
         return SpeedBrakeLine(p) + kBreaks + PositionLine(p) + "   " + kBreaks +
                SpeedBrakeLine(r) + kBreaks + PositionLine(r) + "   " + kBreaks + kCheckWrongAgain;
     },
     [](const SearchRun&, const std::string& c1) { return "GPS 위치변경검사 :  " + c1 + "회"; }},
    {SearchKind::GpsFaultMove, "GPS 위치 오류",
     [](const GridRows& rows, const SearchOptions&, SearchRun& run) {
         EachPair(rows, run, [](const GridRow& a, const GridRow& b) {
             // Only the step from state 0 into kGpsFaultState is checked, and only when the
             // position changed on it, so a run of fault records counts at most once, at its first
             // record.
             return b.state == kGpsFaultState && a.state == 0 && PositionMoved(a, b);
         });
     },
     [](const GridRow& p, const GridRow& r) {
         return SpeedBrakeStateLine(p) + kBreaks + PositionLine(p) + "   " + kBreaks +
                SpeedBrakeStateLine(r) + kBreaks + PositionLine(r) + "   " + kBreaks +
                kCheckWrongAgain;
     },
     [](const SearchRun&, const std::string& c1) { return "GPS 위치오류 :  " + c1 + "회"; }},
};

// Lookup is a linear search by kind, so the table's order does not affect it; a kind outside the
// table gives nullptr, which each caller turns into empty text or an empty run.
const CheckDescription* Describe(SearchKind kind) {
    for (const CheckDescription& check : kChecks)
        if (check.kind == kind) return &check;
    return nullptr;
}

}  // namespace

const char* SearchKindName(SearchKind kind) {
    const CheckDescription* check = Describe(kind);
    return check ? check->name : "";
}

SearchRun RunSearch(const GridRows& rows, SearchKind kind, const SearchOptions& options) {
    // records is set before the scan, so it holds the row count even for an unknown kind, where no
    // scan runs.
    SearchRun run{kind, options, {}, 0, 0, static_cast<std::int64_t>(rows.size())};
    if (const CheckDescription* check = Describe(kind)) check->run(rows, options, run);
    return run;
}

std::string HitQuestion(const GridRows& rows, const SearchRun& run, const SearchHit& h) {
    const CheckDescription* check = Describe(run.kind);
    if (!check) return {};
    // h.record must index rows; the first record has no predecessor, so it stands as its own
    // previous record.
    const GridRow r = rows[h.record];
    const GridRow p = h.record > 0 ? rows[h.record - 1] : r;
    return check->question(p, r);
}

std::string SummaryText(const SearchRun& run) {
    const CheckDescription* check = Describe(run.kind);
    return check ? check->summary(run, FormatThousands(run.counter1)) : std::string();
}

SearchRun SearchAcceleration(const GridRows& rows) {
    // Empty options give state choice 4 and no reference, and this kind reads neither.
    return RunSearch(rows, SearchKind::Acceleration, {});
}
SearchRun SearchDeviceStatus(const GridRows& rows, int stateChoice) {
    // Only the state choice is set; the reference stays empty, and the device check never reads
    // it.
    return RunSearch(rows, SearchKind::DeviceStatus, {stateChoice, {}});
}
SearchRun SearchDistance(const GridRows& rows) { return RunSearch(rows, SearchKind::Distance, {}); }
SearchRun SearchReferenceBand(const GridRows& rows, bool engineSpeed, std::string_view reference) {
    // stateChoice -1 goes with the reference, and the band scans never read it.
    return RunSearch(rows, engineSpeed ? SearchKind::RpmBand : SearchKind::SpeedBand,
                     {-1, std::string(reference)});
}
SearchRun SearchTimeSequence(const GridRows& rows) {
    return RunSearch(rows, SearchKind::TimeSequence, {});
}
SearchRun SearchSpeedJump(const GridRows& rows) {
    return RunSearch(rows, SearchKind::SpeedJump, {});
}
SearchRun SearchFrozenPosition(const GridRows& rows) {
    return RunSearch(rows, SearchKind::FrozenPosition, {});
}
SearchRun SearchStandingMove(const GridRows& rows) {
    return RunSearch(rows, SearchKind::StandingMove, {});
}
SearchRun SearchGpsFaultMove(const GridRows& rows) {
    return RunSearch(rows, SearchKind::GpsFaultMove, {});
}

}  // namespace ondavia
