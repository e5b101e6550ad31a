/*
 * Checks the comma-separated rows written for a folder's check table, its behaviour-file table and
 * its behaviour groups. Each Append*Row call adds one newline-terminated line to the caller's
 * string. The line has as many fields as the matching column list, with refusal reasons quoted and
 * tabs written as "\t". GroupBehaviours collects loaded rows by key. MergeBehaviourGroups, given
 * groups built from separate slices, must give the same rows as grouping the whole list at once.
 */
#include "core/output/foldertables.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace ondavia {
namespace {

// Counts commas plus one, so "a,,b\n" gives 3; the trailing newline adds no field.
size_t Fields(const std::string& line) {
    // Quoted fields here hold no commas.
    return static_cast<size_t>(std::count(line.begin(), line.end(), ',')) + 1;
}

TEST(FolderTables, RowsHaveTheirHeadersWidth) {
    FolderCheckRow loaded;
    loaded.name = "20261210-ONT10001-S-01-0630000";
    loaded.loaded = true;
    loaded.records = 3600;
    FolderCheckRow refused;
    refused.name = "20261210-ONT10001-S-01-0630001";
    refused.reason = "운행기록 파일 형식이 아닙니다: \"x\"";
    FolderBehaviourRow behaviours;
    behaviours.name = loaded.name;
    behaviours.loaded = true;
    FolderBehaviourRow behavioursRefused;
    behavioursRefused.name = refused.name;
    behavioursRefused.reason = "파일을 읽을 수 없습니다";
    BehaviourGroup group;
    group.key = "D1";
    group.files = 2;

    struct Case {
        const char* what;
        std::vector<std::string> columns;
        std::string line;
    };
    std::vector<Case> cases;
    std::string line;
    AppendFolderCheckRow(loaded, line);
    cases.push_back({"check, loaded", FolderCheckColumns(), line});
    // Each Append call adds to the string, so it is cleared between rows. Without this, later
    // cases would hold several lines and fail the single-newline check.
    line.clear();
    AppendFolderCheckRow(refused, line);
    cases.push_back({"check, refused", FolderCheckColumns(), line});
    line.clear();
    AppendBehaviourFileRow(behaviours, line);
    cases.push_back({"behaviours, loaded", BehaviourFileColumns(), line});
    line.clear();
    AppendBehaviourFileRow(behavioursRefused, line);
    cases.push_back({"behaviours, refused", BehaviourFileColumns(), line});
    line.clear();
    AppendBehaviourGroupRow(group, line);
    // The group row is compared with the column list for Driver grouping.
    cases.push_back({"group", BehaviourGroupColumns(BehaviourGrouping::Driver), line});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.line.empty());
        EXPECT_EQ(c.line.back(), '\n');
        EXPECT_EQ(std::count(c.line.begin(), c.line.end(), '\n'), 1);
        EXPECT_EQ(Fields(c.line), c.columns.size()) << c.line;
    }
    // This line has 11 commas, so the width check above requires 12 check columns. They are the
    // name, an empty field, the reason with its inner quotes doubled inside outer quotes, then
    // nine empty fields.
    EXPECT_EQ(
        cases[1].line,
        "20261210-ONT10001-S-01-0630001,,\"운행기록 파일 형식이 아닙니다: \"\"x\"\"\",,,,,,,,,\n");
}

TEST(FolderTables, ControlCharactersAreEscapedOnceInEveryTable) {
    // A tab in a name or a code reads "\t" in every table, as the list prints it.
    FolderCheckRow check;
    check.name = "A\tB";
    check.loaded = true;
    FolderBehaviourRow file;
    file.name = "A\tB";
    file.carNo = "C\tD";
    file.loaded = true;
    FolderBehaviourRow refused;
    refused.name = "A\tB";
    refused.reason = "R";
    BehaviourGroup group;
    group.key = "C\tD";
    std::string a, b, c, d;
    AppendFolderCheckRow(check, a);
    AppendBehaviourFileRow(file, b);
    AppendBehaviourFileRow(refused, c);
    AppendBehaviourGroupRow(group, d);
    // rfind(prefix, 0) == 0 is true only when the line starts with the prefix.
    EXPECT_EQ(a.rfind("A\\tB,", 0), 0u) << a;
    // "taxi" is expected between the name and the car number, though the test never sets it.
    EXPECT_EQ(b.rfind("A\\tB,taxi,C\\tD,", 0), 0u) << b;
    EXPECT_EQ(c.rfind("A\\tB,,\"R\"", 0), 0u) << c;
    EXPECT_EQ(d.rfind("C\\tD,0,", 0), 0u) << d;
}

TEST(FolderTables, MergedPartsEqualTheWholeFoldersGroups) {
    std::vector<FolderBehaviourRow> rows(5);
    const char* drivers[] = {"D2", "D1", "D2", "", "D1"};
    for (size_t i = 0; i < rows.size(); ++i) {
        rows[i].loaded = true;
        rows[i].driverNo = drivers[i];
        rows[i].figures.samples = 100 + static_cast<std::int64_t>(i);
        rows[i].figures.speedSum = 3600 * (7 + static_cast<std::int64_t>(i));
        rows[i].figures.drivingSeconds = 50 + static_cast<std::int64_t>(i);
        // Each row gets distinct samples, speed sum, seconds and one of the first three counts. A
        // group that is summed twice or missed would therefore change the printed rows.
        rows[i].figures.counts[i % 3] = 1 + static_cast<std::int64_t>(i);
    }
    // Row 3 holds the only empty driver, so refusing it leaves D1 and D2, the two groups expected
    // below.
    rows[3].loaded = false;  // refused rows belong to no group
    const std::vector<BehaviourGroup> whole = GroupBehaviours(rows, BehaviourGrouping::Driver);
    std::vector<BehaviourGroup> parts;
    // Splitting at 1 puts D2 in both parts, and splitting at 3 puts both D1 and D2 in both parts.
    // Merging must therefore add together groups with equal keys.
    for (size_t split : {size_t{1}, size_t{3}}) {
        SCOPED_TRACE(split);
        parts = GroupBehaviours({rows.begin(), rows.begin() + static_cast<long>(split)},
                                BehaviourGrouping::Driver);
        for (const BehaviourGroup& g : GroupBehaviours(
                 {rows.begin() + static_cast<long>(split), rows.end()}, BehaviourGrouping::Driver))
            parts.push_back(g);
        const std::vector<BehaviourGroup> merged = MergeBehaviourGroups(parts);
        std::string a, b;
        for (const BehaviourGroup& g : whole)
            AppendBehaviourGroupRow(g, a);
        for (const BehaviourGroup& g : merged)
            AppendBehaviourGroupRow(g, b);
        // Comparing the printed rows checks group order and every figure at once.
        EXPECT_EQ(a, b);
        EXPECT_EQ(merged.size(), 2u);
    }
}

}  // namespace
}  // namespace ondavia
