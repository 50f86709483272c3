// How the status check judges what the folder shows, and the durations it is given.
#include "BackupStatus.h"
#include "QtPrinting.h"
#include "TaskArguments.h"

#include <gtest/gtest.h>

namespace {

// Feeds invented backup facts to JudgeBackups and checks the status code and the Portuguese text
// it returns, then checks ParseDuration on its own. Nothing here touches a disk or a clock: the
// ages are counted back from the fixed kNow, so an expected text can hold exact dates. Backup,
// Generation and Copy build the files, the case tables pair them with the expected result, and the
// parameterised tests fill a BackupFacts from a case. The tables are built at start-up from kNow
// and those helpers, so kNow must stay above them.
const QDateTime kNow(QDate(2026, 12, 15), QTime(10, 0));
// The maximum comes first, then the warning: 93600 s and 86400 s. Performance data print them the
// other way round, as "86400;93600". The cases sit on either side of both: 7 h is fine, 25 h
// passes the warning and 27 h the maximum.
const StatusLimits kLimits{26 * 3600, 24 * 3600};

// A backup written `hoursOld` before kNow, with its outcome recorded ten minutes later. Backup(7,
// Passed) is written on 15/12/2026 at 03:00 and verified at 03:10, the times the expected texts
// name. Its 1288490188 bytes print as 1,2 GiB.
BackupFile Backup(qint64 hoursOld, Verification::Outcome outcome)
{
    // Never goes with a null time, since no verification took place; the other outcomes,
    // Unreadable included, carry one.
    const QDateTime written = kNow.addSecs(-hoursOld * 3600);
    return {QStringLiteral("/dados/KORV2021.FBK"),
            written,
            1288490188,
            {outcome, outcome == Verification::Never ? QDateTime() : written.addSecs(600), QString()}};
}

// The same backup under the dated name of an earlier one kept. The name is made from the time
// written, so Generation(7, ...) becomes /dados/KORV2021.2026-12-15T0300.FBK, which the warning on
// an unverified newest backup must quote.
BackupFile Generation(qint64 hoursOld, Verification::Outcome outcome)
{
    BackupFile generation = Backup(hoursOld, outcome);
    generation.path = QStringLiteral("/dados/KORV2021.%1.FBK").arg(generation.written.toString(u"yyyy-MM-ddTHHmm"));
    return generation;
}

// One set of facts and the start of the first line expected for it.
struct JudgeCase {
    const char* what;
    std::optional<BackupFile> newest;
    qint64 free;
    StatusReport::Code code;
    // A start that ends in " |" also proves that no further reason follows, because the bar opens
    // the performance data.
    const char* firstLineStart;
    // Has a default so that the cases without earlier backups can leave it out.
    QList<BackupFile> generations = {}; // oldest first
};

// Free space is 1 TiB unless room is the matter, against the 3 GiB that the test asks for; the
// case without room has 1 MiB. Where several reasons hold, the code is the worst of them and the
// text gives them in turn, age before verification. Critical outranks Unknown, and Unknown
// outranks Warning: an unreadable record at 25 h gives Unknown, at 27 h Critical.
const JudgeCase kJudgements[] = {
    {"fresh and verified", Backup(7, Verification::Passed), 1LL << 40, StatusReport::Ok,
     "OK - /dados/KORV2021.FBK de "},
    {"older than the warning", Backup(25, Verification::Passed), 1LL << 40, StatusReport::Warning,
     "WARNING - o backup tem 25 h, mais que o aviso de 24 h |"},
    {"older than the maximum", Backup(27, Verification::Passed), 1LL << 40, StatusReport::Critical,
     "CRITICAL - o backup tem 27 h, mais que o máximo de 26 h |"},
    {"never verified", Backup(7, Verification::Never), 1LL << 40, StatusReport::Warning,
     "WARNING - o backup nunca foi verificado |"},
    {"failed its verification", Backup(7, Verification::Failed), 1LL << 40, StatusReport::Critical,
     "CRITICAL - o backup falhou na verificação de 15/12/2026 03:10 |"},
    {"missing", std::nullopt, 1LL << 40, StatusReport::Critical, "CRITICAL - não há backup /dados/KORV2021.FBK"},
    {"no room for the next one", Backup(7, Verification::Passed), 1 << 20, StatusReport::Warning,
     "WARNING - Espaço insuficiente em /dados/: são necessários "},
    {"the worst of several", Backup(30, Verification::Never), 1LL << 40, StatusReport::Critical,
     "CRITICAL - o backup tem 30 h, mais que o máximo de 26 h; o backup nunca foi verificado |"},
    // A record the account cannot read might hide a failure: more than a warning, less than certain.
    {"a record it cannot read", Backup(7, Verification::Unreadable), 1LL << 40, StatusReport::Unknown,
     "UNKNOWN - não foi possível ler a verificação de /dados/KORV2021.FBK ("},
    {"a record it cannot read, older than the warning", Backup(25, Verification::Unreadable), 1LL << 40,
     StatusReport::Unknown,
     "UNKNOWN - o backup tem 25 h, mais que o aviso de 24 h; não foi possível ler a verificação"},
    {"a record it cannot read, older than the maximum", Backup(27, Verification::Unreadable), 1LL << 40,
     StatusReport::Critical, "CRITICAL - o backup tem 27 h, mais que o máximo de 26 h; não foi possível ler"},
    // A newest backup made without a verification (from the window): the warning names
    // the newest verified one kept before it.
    {"unverified, the nightly verified one kept",
     Backup(2, Verification::Never),
     1LL << 40,
     StatusReport::Warning,
     "WARNING - o backup nunca foi verificado (o anterior /dados/KORV2021.2026-12-15T0300.FBK foi verificado em "
     "15/12/2026 03:10) |",
     {Generation(7, Verification::Passed)}},
    {"unverified twice after the nightly verified one",
     Backup(2, Verification::Never),
     1LL << 40,
     StatusReport::Warning,
     "WARNING - o backup nunca foi verificado (o anterior /dados/KORV2021.2026-12-15T0300.FBK foi verificado em "
     "15/12/2026 03:10) |",
     {Generation(7, Verification::Passed), Generation(5, Verification::Never)}},
    {"unverified, none kept verified",
     Backup(2, Verification::Never),
     1LL << 40,
     StatusReport::Warning,
     "WARNING - o backup nunca foi verificado |",
     {Generation(7, Verification::Never)}},
};

class JudgeTest : public testing::TestWithParam<JudgeCase> {};

// The facts come from the case, except the path and the space needed, which are the same
// throughout. The whole report is printed on a failure, as the prefix alone would not show what
// differed.
TEST_P(JudgeTest, GivesTheStatusAndSaysWhyFirst)
{
    BackupFacts facts;
    facts.backup = QStringLiteral("/dados/KORV2021.FBK");
    facts.newest = GetParam().newest;
    facts.generations = GetParam().generations;
    facts.free = GetParam().free;
    facts.needed = 3LL << 30;
    const StatusReport report = JudgeBackups(facts, kLimits, kNow);
    EXPECT_EQ(report.code, GetParam().code) << report.text.toStdString();
    EXPECT_TRUE(report.text.startsWith(QString::fromUtf8(GetParam().firstLineStart))) << report.text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Backups, JudgeTest, testing::ValuesIn(kJudgements), NamedByWhat());

// The database itself may be down: that comes first, whatever the backups' state.
TEST(Judge, ADeadRunsRecordIsCriticalAndSaidFirst)
{
    BackupFacts facts;
    facts.backup = QStringLiteral("/dados/KORV2021.FBK");
    facts.newest = Backup(7, Verification::Passed);
    facts.free = 1LL << 40;
    // The backup is 7 h old and verified, so this sentence is the one reason for the Critical. The
    // " |" expected right after it shows that nothing else was added.
    facts.interrupted = QStringLiteral("Uma restauração de 15/12/2026 09:00 (processo 7) foi interrompida");
    const StatusReport report = JudgeBackups(facts, kLimits, kNow);
    EXPECT_EQ(report.code, StatusReport::Critical);
    EXPECT_TRUE(report.text.startsWith(QStringLiteral("CRITICAL - ") + *facts.interrupted + QStringLiteral(" |")))
        << report.text.toStdString();
}

// Three backups of 1 h, 25 h and 49 h, with a different outcome each, so that a line put in the
// wrong place cannot match.
TEST(Judge, PerformanceDataAndTheBackupsNewestFirst)
{
    BackupFacts facts;
    facts.backup = QStringLiteral("/dados/KORV2021.FBK");
    facts.newest = Backup(1, Verification::Passed);
    BackupFile older = Backup(25, Verification::Never);
    older.path = QStringLiteral("/dados/KORV2021.2026-12-14T0900.FBK");
    BackupFile oldest = Backup(49, Verification::Failed);
    oldest.path = QStringLiteral("/dados/KORV2021.2026-12-13T0900.FBK");
    // Given oldest first, as BackupFacts holds them, while the report lists them the other way:
    // the newest, then `older`, then `oldest`.
    facts.generations = {oldest, older};
    facts.free = 5LL << 30;
    facts.needed = 1LL << 30;

    const QStringList lines = JudgeBackups(facts, kLimits, kNow).text.split(u'\n');
    // One status line and three backups. It must stop the test here, since the lines are indexed
    // below.
    ASSERT_EQ(lines.size(), 4);
    // One hour is 3600 s, followed by the warning and the maximum; the free space is 5 GiB, 5 *
    // 1073741824 bytes.
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(" | idade=3600s;86400;93600 tamanho=1288490188B livre=5368709120B")))
        << lines[0].toStdString();
    EXPECT_EQ(lines[1],
              QStringLiteral("/dados/KORV2021.FBK  15/12/2026 09:00  1,2 GiB  verificado em 15/12/2026 09:10"));
    EXPECT_EQ(lines[2],
              QStringLiteral("/dados/KORV2021.2026-12-14T0900.FBK  14/12/2026 09:00  1,2 GiB  nunca verificado"));
    EXPECT_EQ(lines[3], QStringLiteral("/dados/KORV2021.2026-12-13T0900.FBK  13/12/2026 09:00  1,2 GiB  falhou na "
                                       "verificação em 13/12/2026 09:10"));
}

// One state of the copies' destination: its name, the copies found oldest first, and the error
// when it could not be read.
struct CopyCase {
    const char* what;
    CopyFacts copies;
    StatusReport::Code code;
    const char* firstLineStart;
};

// A copy of the given age. The name is the same whatever the age, so the age judged here comes
// from the time written and not from the name.
BackupFile Copy(qint64 hoursOld)
{
    return {QStringLiteral("nas:copias/KORV2021.x.FBK"), kNow.addSecs(-hoursOld * 3600), 1288490188, {}};
}

// The first case gives the 30 h copy before the 7 h one and expects Ok with idade_copia=25200s,
// which is 7 * 3600: the newest decides. The last one has a bar in its error text, which must come
// out as a slash, because a bar in the first line would start the performance data too early.
const CopyCase kCopyCases[] = {
    {"a fresh copy",
     {QStringLiteral("nas:copias"), {Copy(30), Copy(7)}, std::nullopt},
     StatusReport::Ok,
     "OK - /dados/KORV2021.FBK de 15/12/2026 03:00 (há 7 h), verificado em 15/12/2026 03:10; cópia "
     "nas:copias/KORV2021.x.FBK de 15/12/2026 03:00 (há 7 h) | idade=25200s;86400;93600 tamanho=1288490188B "
     "livre=1099511627776B idade_copia=25200s;86400;93600"},
    {"a copy older than its warning",
     {QStringLiteral("nas:copias"), {Copy(25)}, std::nullopt},
     StatusReport::Warning,
     "WARNING - a cópia mais nova tem 25 h, mais que o aviso de 24 h |"},
    {"a copy older than its maximum",
     {QStringLiteral("nas:copias"), {Copy(27)}, std::nullopt},
     StatusReport::Critical,
     "CRITICAL - a cópia mais nova tem 27 h, mais que o máximo de 26 h |"},
    {"no good copy",
     {QStringLiteral("nas:copias"), {}, std::nullopt},
     StatusReport::Critical,
     "CRITICAL - não há cópia conferida em nas:copias |"},
    {"a destination that cannot be read",
     {QStringLiteral("nas:copias"), {}, QStringLiteral("sem rede | mesmo")},
     StatusReport::Critical,
     "CRITICAL - não foi possível ler as cópias em nas:copias: sem rede / mesmo |"},
};

class CopyJudgeTest : public testing::TestWithParam<CopyCase> {};

// The local backup is fresh, verified and has room for the next, so whatever is not Ok comes from
// the copies.
TEST_P(CopyJudgeTest, JudgesTheNewestCopyByItsOwnLimits)
{
    BackupFacts facts;
    facts.backup = QStringLiteral("/dados/KORV2021.FBK");
    facts.newest = Backup(7, Verification::Passed);
    facts.free = 1LL << 40;
    facts.needed = 3LL << 30;
    facts.copies = GetParam().copies;
    const StatusReport report = JudgeBackups(facts, kLimits, kNow);
    EXPECT_EQ(report.code, GetParam().code) << report.text.toStdString();
    EXPECT_TRUE(report.text.startsWith(QString::fromUtf8(GetParam().firstLineStart))) << report.text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Copies, CopyJudgeTest, testing::ValuesIn(kCopyCases), NamedByWhat());

// A whole number followed at once by one lower-case unit letter, turned into seconds: "2d" is
// 172800.
TEST(Duration, TakesSecondsMinutesHoursAndDays)
{
    EXPECT_EQ(ParseDuration(QStringLiteral("26h")), 26 * 3600);
    EXPECT_EQ(ParseDuration(QStringLiteral("90m")), 90 * 60);
    EXPECT_EQ(ParseDuration(QStringLiteral("2d")), 2 * 86400);
    EXPECT_EQ(ParseDuration(QStringLiteral("3600s")), 3600);
    // Rejected as a whole, with no value guessed: empty text, a missing number or unit, a space, a
    // sign, a fraction, an unknown unit and a capital letter.
    for (const char* text : {"", "h", "26", "26 h", "-1h", "1.5h", "2w", "26H"})
        EXPECT_EQ(ParseDuration(QString::fromLatin1(text)), std::nullopt) << text;
}

} // namespace
