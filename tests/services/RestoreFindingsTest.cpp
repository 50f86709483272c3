/*
 * Feeds lines of restore output to a RestoreFindings and compares what it keeps with what is
 * expected. Read passes the lines one by one to a fresh object, which is then asked for the
 * indexes whose activation was announced, the texts that tell of something left out, and whether
 * the backup's data was refused. The cases share kOfflineRestore, a full output, while the tables
 * of cases hold single lines or short runs of them. No server is needed, since the lines are
 * literals.
 */
#include "RestoreFindings.h"

#include "QtPrinting.h"

#include <gtest/gtest.h>

namespace {

// Notes the lines in the order given, as a running restore would deliver them, and returns the
// findings by value, so that no test sees another's state.
RestoreFindings Read(const QStringList& lines)
{
    RestoreFindings findings;
    for (const QString& line : lines) findings.Note(line);
    return findings;
}

// A restore on Firebird 3.0 whose unique index could not be rebuilt, as its server writes it.
const QStringList kOfflineRestore = {
    QStringLiteral("gbak:    restoring index T_U "),
    QStringLiteral("gbak:creating indexes "),
    QStringLiteral("gbak:    activating and creating deferred index T_A "),
    QStringLiteral("gbak:    activating and creating deferred index T_U "),
    QStringLiteral("gbak:cannot commit index T_U "),
    QStringLiteral("gbak: ERROR:attempt to store duplicate value (visible to active transactions) in unique index "
                   "\"T_U\" "),
    QStringLiteral("gbak: ERROR:    Problematic key value is (<expression> = '7-6') "),
    QStringLiteral("gbak:finishing, closing, and going home "),
    QStringLiteral("gbak:adjusting the ONLINE and FORCED WRITES flags "),
    QStringLiteral("gbak:Database is not online due to failure to activate one or more indices. "),
    QStringLiteral("gbak:Run gfix -online to bring database online without active indices. "),
};

TEST(RestoreFindings, AnIndexThatFailedAndTheDatabaseLeftOffline)
{
    const RestoreFindings findings = Read(kOfflineRestore);
    // T_U is listed although it could not be committed: the announcement of its activation is what
    // counts, while "restoring index T_U" adds nothing. The extra parentheses keep the comma
    // between the braces from splitting the macro's arguments.
    EXPECT_EQ(findings.Activated(), (QStringList{QStringLiteral("T_A"), QStringLiteral("T_U")}));
    // Of the eleven lines four are kept, in output order, without the "gbak:" and "ERROR:"
    // prefixes and the blanks around the text. The closing lines and the advice to run gfix are
    // left out.
    EXPECT_EQ(findings.Problems(),
              (QStringList{QStringLiteral("cannot commit index T_U"),
                           QStringLiteral("attempt to store duplicate value (visible to active transactions) in unique "
                                          "index \"T_U\""),
                           QStringLiteral("Problematic key value is (<expression> = '7-6')"),
                           QStringLiteral("Database is not online due to failure to activate one or more indices.")}));
}

struct LineCase {
    const char* what;
    // Plain UTF-8 with the trailing blank the server writes, turned into a QString by the test.
    const char* line;
    bool problem;
};

class OneLine : public testing::TestWithParam<LineCase> {};

// One line gives one problem at most, and none of these lines announces an activation, not even
// the one that says an index failed to activate.
TEST_P(OneLine, TellsOfAPartLeftOutOrNot)
{
    const RestoreFindings findings = Read({QString::fromUtf8(GetParam().line)});
    EXPECT_EQ(findings.Problems().size(), GetParam().problem ? 1 : 0) << findings.Problems().join(u'|').toStdString();
    EXPECT_TRUE(findings.Activated().isEmpty());
}

// Near pairs mark the limits: "0 records ignored" is no problem but "3 records ignored" is one,
// the gfix advice is none even behind "ERROR:", and a table called ERRORS is not taken for an
// error.
INSTANTIATE_TEST_SUITE_P(
    ServerLines, OneLine,
    testing::Values(
        LineCase{"restored_records", "gbak:   20000 records restored ", false},
        LineCase{"no_record_ignored", "gbak:   0 records ignored ", false},
        LineCase{"records_ignored", "gbak:   3 records ignored ", true},
        LineCase{"record_skipped", "gbak:warning -- record could not be restored ", true},
        LineCase{"record_failed", "gbak:restore failed for record in table CLIENTES ", true},
        LineCase{"validation", "gbak:validation error on column in table CLIENTES ", true},
        LineCase{"index_omitted", "gbak:index X omitted because 3 of the expected 4 keys were found ", true},
        LineCase{"index_not_activated", "gbak:Index \"X\" failed to activate because: ", true},
        LineCase{"blob_column", "gbak:error accessing BLOB column FOTO -- continuing ", true},
        LineCase{"invalid_trigger", "gbak:trigger TRG_A is invalid ", true},
        LineCase{"metadata_not_committed", "gbak:error committing metadata for table CLIENTES ", true},
        LineCase{"any_error", "gbak: ERROR:violation of FOREIGN KEY constraint \"FK_A\" on table \"B\" ", true},
        LineCase{"gfix_advice",
                 "gbak: ERROR:    Run gfix -online to bring database online without active "
                 "indices. ",
                 false},
        LineCase{"a_table_named_like_an_error", "gbak:restoring data for table ERRORS ", false},
        LineCase{"closing_line", "gbak:adjusting the ONLINE and FORCED WRITES flags ", false}),
    NamedByWhat());

TEST(RestoreFindings, NamesGoWithoutQuotesAndANewRestoreStartsClean)
{
    // The name holds a blank and an accented letter, so it must be taken whole up to the closing
    // quote, not cut at the first blank.
    RestoreFindings findings = Read({QStringLiteral("gbak:    activating and creating deferred index \"Índice A\" ")});
    EXPECT_EQ(findings.Activated(), QStringList{QStringLiteral("Índice A")});
    findings.Clear();
    EXPECT_TRUE(findings.Activated().isEmpty());
    EXPECT_TRUE(findings.Problems().isEmpty());
}

} // namespace

namespace {

// What tells a restore that failed for its backup's own data from one that failed otherwise.
struct RefusalCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* what;
    QStringList lines;
    bool refused;
};

class RestoreRefusal : public testing::TestWithParam<RefusalCase> {};

TEST_P(RestoreRefusal, TheDataItselfIsTold) { EXPECT_EQ(Read(GetParam().lines).DataRefused(), GetParam().refused); }

// An "ERROR:" prefix is not enough for a refusal: both disk_full lines carry it and expect false,
// while a duplicate key or a null in a column that takes none expects true.
INSTANTIATE_TEST_SUITE_P(
    Lines, RestoreRefusal,
    testing::Values(
        RefusalCase{"duplicate_key", kOfflineRestore, true},
        RefusalCase{"nulls_refused",
                    {QStringLiteral("gbak: ERROR:validation error for column \"NN\".\"B\", value \"*** null ***\" "),
                     QStringLiteral("gbak: ERROR:warning -- record could not be restored ")},
                    true},
        RefusalCase{"disk_full",
                    {QStringLiteral("gbak: ERROR:I/O error during \"write\" operation for file \"/d/X.FDB\" "),
                     QStringLiteral("gbak: ERROR:    Error while trying to write to file ")},
                    false},
        RefusalCase{"clean", {QStringLiteral("gbak:finishing, closing, and going home ")}, false}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.what); });

TEST(RestoreRefusal, AServerErrorAloneTellsItToo)
{
    // The static check takes a failure's text as it stands, without "gbak:" prefixes and with its
    // lines joined by a newline, so no output has to be noted first.
    EXPECT_TRUE(RestoreFindings::TellsOfRefusedData(
        QStringLiteral("validation error for column \"NN\".\"B\", value \"*** null ***\"\nwarning -- record could not "
                       "be restored")));
    EXPECT_FALSE(RestoreFindings::TellsOfRefusedData(QStringLiteral("Your user name and password are not defined.")));
}

} // namespace
