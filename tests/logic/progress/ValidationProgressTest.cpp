// How far a validation is told to be, line by line of a Firebird 3.0 report of two tables.
#include "progress/ValidationProgress.h"
#include "QtPrinting.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

struct Step {
    const char* line;
    std::optional<double> fraction; // after it
};

struct ProgressCase {
    const char* name;
    int tables;
    std::vector<Step> steps;
};

class ValidationProgressTest : public testing::TestWithParam<ProgressCase> {};

TEST_P(ValidationProgressTest, IsTheShareOfTablesBegunUntilTheClosingLine)
{
    ValidationProgress progress(GetParam().tables);
    for (const Step& step : GetParam().steps) {
        progress.Note(QString::fromLatin1(step.line));
        const Progress now = progress.Current();
        EXPECT_EQ(now.fraction, step.fraction) << step.line;
        // The tables' sizes are not known: no time left until the end.
        EXPECT_EQ(now.secondsLeft.has_value(), step.fraction == 1.0) << step.line;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Reports, ValidationProgressTest,
    testing::Values(ProgressCase{"TwoTables",
                                 2,
                                 {{"17:00:22.97 Validation started ", 0.0},
                                  {"17:00:22.97 Relation 128 (T) ", 0.0},
                                  {"17:00:22.97   process pointer page    0 of    1 ", 0.0},
                                  {"17:00:22.97 Relation 128 (T) is ok ", 0.0},
                                  {"17:00:22.97 Relation 129 (T2) ", 0.5},
                                  {"17:00:22.98 Index 1 (RDB$PRIMARY1) ", 0.5},
                                  {"17:00:22.98 Relation 129 (T2) : 10 ERRORS found ", 0.5},
                                  {"17:00:22.98 Validation finished ", 1.0}}},
                    // A table made while it ran, beyond the number read before: still under the end.
                    ProgressCase{"MoreTablesThanCounted",
                                 1,
                                 {{"17:00:22.97 Relation 128 (T) ", 0.0},
                                  {"17:00:22.97 Relation 129 (T2) ", 0.99},
                                  {"17:00:22.98 Validation finished ", 1.0}}},
                    ProgressCase{
                        "NoCount",
                        0,
                        {{"17:00:22.97 Relation 128 (T) ", std::nullopt}, {"17:00:22.98 Validation finished ", 1.0}}}),
    [](const testing::TestParamInfo<ProgressCase>& info) { return std::string(info.param.name); });

} // namespace
