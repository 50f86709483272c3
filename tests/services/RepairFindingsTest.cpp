#include "RepairFindings.h"

#include "QtPrinting.h"

#include <gtest/gtest.h>

namespace {

// The summary of a full validation of a database three of whose data pages were zeroed,
// as each server gives it: 3.0 and later as the job's failure, 2.5 as lines of output.
struct SummaryCase {
    const char* name;
    QString failure;    // the job's failure text, if it failed
    QStringList lines;  // its output
    bool summary;       // whether the failure is the summary
    QStringList counts; // what is kept
};

const QStringList kCounts = {QStringLiteral("Number of data page errors : 3"),
                             QStringLiteral("Number of database page errors : 3")};

class RepairFindingsTest : public testing::TestWithParam<SummaryCase> {};

TEST_P(RepairFindingsTest, KeepsTheSummarysCounts)
{
    RepairFindings findings;
    for (const QString& line : GetParam().lines) findings.Note(line);
    if (!GetParam().failure.isEmpty()) {
        EXPECT_EQ(findings.NoteFailure(GetParam().failure), GetParam().summary);
    }
    EXPECT_EQ(findings.Counts(), GetParam().counts);
}

INSTANTIATE_TEST_SUITE_P(
    Servers, RepairFindingsTest,
    testing::Values(SummaryCase{"failure_of_3_0",
                                QStringLiteral("Summary of validation errors\n\tNumber of data page errors\t: 3\n"
                                               "\tNumber of database page errors\t: 3\n"),
                                {},
                                true,
                                kCounts},
                    SummaryCase{"lines_of_2_5",
                                {},
                                {QStringLiteral("Summary of validation errors "),
                                 QStringLiteral("\tNumber of data page errors\t: 3 "),
                                 QStringLiteral("\tNumber of database page errors\t: 3 ")},
                                false,
                                kCounts},
                    SummaryCase{"another_failure",
                                QStringLiteral("I/O error during \"open\" operation for file \"X.FDB\"\nNumber: 2"),
                                {},
                                false,
                                {}}),
    [](const testing::TestParamInfo<SummaryCase>& info) { return std::string(info.param.name); });

} // namespace
