// `validar` and `backup --validar` on the real server: the server's online validation of
// a clean database and of one with zeroed pages, its outcome kept with the database and
// told by `estado`; and a 2.5 server, which has no online validation, changing nothing.
#include "DamagedPages.h"
#include "QtPrinting.h"
#include "RowsSql.h"
#include "SampleAccounts.h"
#include "TaskFixture.h"
#include "TestFiles.h"

#include <QFile>

namespace {

// Some thousands of rows in a table with two indexes, so that its data and index pages
// lie past the system tables'.
const QString kTableSql = QStringLiteral("create table T2 (ID integer not null primary key, NOME varchar(60));\n"
                                         "create index T2_NOME on T2 (NOME);\ncommit;\n") +
                          RowsSql(QStringLiteral("T2"), QStringLiteral(":i, 'linha ' || :i"), 5000);

// What the command wrote, for a failed expectation.
std::string Said(const CommandRun& run) { return (run.out + run.err).toStdString(); }

enum class Damage { None, DataPages, PagesAfterHeader };

struct ValidationCase {
    const char* name;
    Damage damage;
    int status;           // validar's exit status
    const char* told;     // in its standard error, or in its last line on success
    int statusCode;       // estado's after it
    const char* statusIs; // in estado's first line
};

class ValidationTest : public TaskToolTest, public testing::WithParamInterface<ValidationCase> {
protected:
    void SetUp() override
    {
        ServerFolder::CreateDatabase(kDuvAccount, kDuvDatabase, QStringLiteral("valida"), kTableSql);
        // A verified backup, so that estado's answer is the validation's alone.
        ASSERT_EQ(Task(On("backup", kDuvDatabase, {QStringLiteral("--verificar")})).status, 0);
    }
    bool OldServer() const { return Server().Version() == QStringLiteral("2.5"); }
    CommandRun Status() const { return Task(Arguments("estado", kDuvDatabase)); }
};

TEST_P(ValidationTest, RecordsWhatTheServerFoundAndEstadoTellsIt)
{
    const ValidationCase& c = GetParam();
    if (OldServer()) GTEST_SKIP() << "a 2.5 server has no online validation (OldServerChangesNothing)";
    const QString database = Path(kDuvDatabase);
    // The server has no attachment to the database left to write over the zeroed pages.
    if (c.damage == Damage::DataPages) ZeroPages(database, -20, 5);
    if (c.damage == Damage::PagesAfterHeader) ZeroPages(database, 1, 5);

    const CommandRun run = Task(On("validar", kDuvDatabase));

    EXPECT_EQ(run.status, c.status) << Said(run);
    EXPECT_TRUE((c.status == 0 ? run.LastLine() : run.err).contains(QString::fromUtf8(c.told))) << Said(run);
    if (c.status != 0) {
        EXPECT_TRUE(run.err.contains(
            QStringLiteral("Para tirar os dados dele para um banco novo: utilitario-backup-tarefa "
                           "resgatar %1 --porta %2 (o resgate trabalha numa cópia e não altera o banco)")
                .arg(database, Port())))
            << Said(run);
    }
    // The server's report is in the output.
    EXPECT_TRUE(run.out.contains(QStringLiteral("Validation started")) || c.damage == Damage::PagesAfterHeader)
        << Said(run);
    const CommandRun status = Status();
    EXPECT_EQ(status.status, c.statusCode) << Said(status);
    const QString first = status.out.split(u'\n').first();
    EXPECT_TRUE(first.contains(QString::fromUtf8(c.statusIs))) << Said(status);
    EXPECT_TRUE(first.contains(QStringLiteral("erros_validacao="))) << Said(status);
    EXPECT_TRUE(status.out.contains(QStringLiteral("%1  validado em ").arg(database))) << Said(status);
    if (c.status != 0) {
        EXPECT_TRUE(first.contains(QStringLiteral("utilitario-backup-tarefa resgatar %1 --porta N (o resgate trabalha "
                                                  "numa cópia e não altera o banco)")
                                       .arg(database)))
            << Said(status);
        // A database restored in its place is another, even one the server wrote into the
        // same file (it could not open the damaged one): the record no longer speaks for it.
        ASSERT_EQ(Task(On("restaurar", kDuvBackup)).status, 0);
        const CommandRun restored = Status();
        EXPECT_EQ(restored.status, 0) << Said(restored);
        EXPECT_FALSE(restored.out.contains(QStringLiteral("validado em"))) << Said(restored);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Databases, ValidationTest,
    testing::Values(
        ValidationCase{"Clean", Damage::None, 0, "Base de dados validada: nenhum erro encontrado.", 0, "OK - "},
        ValidationCase{"ZeroedDataPages", Damage::DataPages, 1, "Error: Page ", 2, "CRITICAL - a validação de "},
        ValidationCase{"ZeroedPagesAfterHeader", Damage::PagesAfterHeader, 1, "O servidor não conseguiu abrir", 2,
                       "CRITICAL - a validação de "}),
    [](const testing::TestParamInfo<ValidationCase>& info) { return std::string(info.param.name); });

// A backup asked to validate first: a clean database is backed up as ever, a damaged one
// is still backed up where the server can read its data, and the output says so.
TEST_F(ValidationTest, BackupValidatesFirstAndGoesOnAfterErrors)
{
    if (OldServer()) GTEST_SKIP() << "a 2.5 server has no online validation (OldServerChangesNothing)";
    const CommandRun clean =
        Task(On("backup", kDuvDatabase, {QStringLiteral("--validar"), QStringLiteral("--verificar")}));
    EXPECT_EQ(clean.status, 0) << Said(clean);
    EXPECT_TRUE(clean.out.contains(QStringLiteral("VALIDANDO A BASE ANTES DO BACKUP"))) << Said(clean);
    EXPECT_FALSE(clean.out.contains(QStringLiteral("encontrou"))) << Said(clean);

    // An index's pages zeroed: the validation finds them, and the backup, which reads no
    // index, still holds every row.
    ZeroIndexPages(Path(kDuvDatabase), 2);
    const CommandRun damaged =
        Task(On("backup", kDuvDatabase, {QStringLiteral("--validar"), QStringLiteral("--verificar")}));
    EXPECT_TRUE(damaged.out.contains(QStringLiteral("A validação encontrou"))) << Said(damaged);
    EXPECT_TRUE(damaged.out.contains(QStringLiteral("O backup é feito assim mesmo"))) << Said(damaged);
    EXPECT_EQ(damaged.status, 0) << Said(damaged);
    EXPECT_TRUE(damaged.LastLine().contains(QStringLiteral("o backup foi feito assim mesmo"))) << Said(damaged);
    const CommandRun status = Status();
    EXPECT_EQ(status.status, 2) << Said(status);
    EXPECT_TRUE(status.out.startsWith(QStringLiteral("CRITICAL - a validação de "))) << Said(status);
}

// A 2.5 server has no online validation: the command says so and leaves the database as it was.
TEST_F(ValidationTest, OldServerChangesNothing)
{
    if (!OldServer()) GTEST_SKIP() << "the server has online validation (FIREBIRD_VERSION=2.5 runs this)";
    const QString database = Path(kDuvDatabase);
    const QByteArray before = FileContent(database);
    const int statusBefore = Status().status;

    const CommandRun run = Task(On("validar", kDuvDatabase));

    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("não tem validação online"))) << Said(run);
    EXPECT_TRUE(run.err.contains(QStringLiteral("nada foi alterado"))) << Said(run);
    EXPECT_EQ(FileContent(database), before);
    // Nothing recorded: estado answers as before, with no validation.
    const CommandRun status = Status();
    EXPECT_EQ(status.status, statusBefore) << Said(status);
    EXPECT_FALSE(status.out.contains(QStringLiteral("validado em"))) << Said(status);
    // A backup asked to validate first is made all the same, and says why it was not validated.
    const CommandRun backup =
        Task(On("backup", kDuvDatabase, {QStringLiteral("--validar"), QStringLiteral("--verificar")}));
    EXPECT_EQ(backup.status, 0) << Said(backup);
    EXPECT_TRUE(backup.out.contains(QStringLiteral("não tem validação online"))) << Said(backup);
}

} // namespace
