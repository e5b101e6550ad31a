// ondavia-synthfile PATH RECORDS [hundredths|night]
//
// night: the night shift that crosses midnight with missing, repeated and
// stepped-back seconds (always a day of records; RECORDS is not used).
// Writes a synthetic recording for the whole-process benchmarks, so large
// files are generated where they are measured instead of being kept.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/common/fileio.hpp"
#include "tests/support/synthetic.hpp"

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fputs("usage: ondavia-synthfile PATH RECORDS [hundredths|night]\n", stderr);
        return 2;
    }
    const int records = std::atoi(argv[2]);
    const std::string_view kind = argc == 4 ? std::string_view(argv[3]) : std::string_view();
    const bool hundredths = kind == "hundredths";
    if (records <= 0) {
        std::fputs("RECORDS must be a positive number\n", stderr);
        return 2;
    }
    const std::string bytes = kind == "night"
                                  ? ondavia::test::SyntheticNightShiftFile()
                                  : ondavia::test::SyntheticDayFile(records, hundredths);
    if (!ondavia::ReplaceFileAtomically(argv[1], bytes)) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
