/*
 * Feeds whole validation reports, line by line, to a ValidationFindings and compares the errors it
 * kept with those expected. The same run over a damaged and a clean report shows which lines count
 * and what is cut from them. Apart from that, TellsDamage is asked to tell a message about corrupt
 * pages from messages about a database that merely cannot be used. All texts are literals, so no
 * server is needed.
 */
#include "ValidationFindings.h"

#include "QtPrinting.h"

#include <gtest/gtest.h>

namespace {

// A Firebird 3.0 validation of a table two of whose data pages were zeroed, as its
// server writes it (each line ends in the blank that stands for its newline).
const QStringList kDamagedReport = {
    QStringLiteral("16:53:37.72 Validation started "),
    QStringLiteral(" "),
    QStringLiteral("16:53:37.72 Relation 128 (T) "),
    QStringLiteral("16:53:37.72   process pointer page    0 of    1 "),
    QStringLiteral("16:53:37.72 Error: Page 236 wrong type (expected data encountered purposely undefined) "),
    QStringLiteral("16:53:37.72 Error: Data page 236 {sequence 36} is confused "),
    QStringLiteral("16:53:37.72 Warning: Pointer page 181 {sequence 0} bits {0x01 full} are not consistent with data "
                   "page 236 {sequence 36} state {0x00 } "),
    QStringLiteral("16:53:37.72 Error: Page 237 wrong type (expected data encountered purposely undefined) "),
    QStringLiteral("16:53:37.72 Index 1 (RDB$PRIMARY1) "),
    QStringLiteral("16:53:37.72 Relation 128 (T) : 3 ERRORS found "),
    QStringLiteral("16:53:37.72 Validation finished "),
};

// Has the same kinds of lines as a damaged report's frame but no error, so nothing may be kept
// from it.
const QStringList kCleanReport = {
    QStringLiteral("16:53:31.55 Validation started "),  QStringLiteral("16:53:31.55 Relation 128 (T) "),
    QStringLiteral("16:53:31.55 Index 2 (T_NAME) "),    QStringLiteral("16:53:31.55 Relation 128 (T) is ok "),
    QStringLiteral("16:53:31.55 Validation finished "),
};

// Pairs a report with the errors expected from it, in the order of the report and without time or
// closing blank.
struct ReportCase {
    const char* name;
    QStringList report;
    QStringList errors;
};

class ValidationFindingsTest : public testing::TestWithParam<ReportCase> {};

TEST_P(ValidationFindingsTest, KeepsEachErrorLineWithoutItsTime)
{
    ValidationFindings findings;
    // Noted and then cleared, so that an error left over from an earlier job would show up as an
    // extra entry in both cases.
    findings.Note(QStringLiteral("16:00:00.00 Error: from an earlier job "));
    findings.Clear();
    for (const QString& line : GetParam().report) findings.Note(line);
    EXPECT_EQ(findings.Errors(), GetParam().errors);
}

// Three of the damaged report's eleven lines are kept. The warning is left out, and so is the
// summary "3 ERRORS found", although it has the word in it.
INSTANTIATE_TEST_SUITE_P(
    Reports, ValidationFindingsTest,
    testing::Values(
        ReportCase{"Damaged",
                   kDamagedReport,
                   {QStringLiteral("Error: Page 236 wrong type (expected data encountered purposely undefined)"),
                    QStringLiteral("Error: Data page 236 {sequence 36} is confused"),
                    QStringLiteral("Error: Page 237 wrong type (expected data encountered purposely undefined)")}},
        ReportCase{"Clean", kCleanReport, {}}),
    [](const testing::TestParamInfo<ReportCase>& info) { return std::string(info.param.name); });

// What a Firebird 3.0 server answers a validation of a database whose pointer pages were
// zeroed, against what it answers when the database is merely out of reach.
TEST(TellsDamage, TheServersWordsForPagesItCannotRead)
{
    // The server's message comes as several lines joined by \r\n, and is passed as one text.
    EXPECT_TRUE(TellsDamage(QStringLiteral("database file appears corrupt (/d/DUV.FDB)\r\nwrong page type\r\npage 3 "
                                           "is of wrong type (expected pointer, found purposely undefined)")));
    // The word "error" occurs twice here and the answer is still no: a file that cannot be opened
    // says nothing about its pages.
    EXPECT_FALSE(TellsDamage(QStringLiteral("I/O error during \"open\" operation for file \"/d/DUV.FDB\"\r\nError "
                                            "while trying to open file\r\nNo such file or directory")));
    EXPECT_FALSE(TellsDamage(QStringLiteral("database /d/DUV.FDB shutdown")));
}

} // namespace
