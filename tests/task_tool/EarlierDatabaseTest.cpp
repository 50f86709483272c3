// `restaurar` over a file the server may not be able to open: shut down, of Firebird 2.5's
// on-disk structure, with zeroed pages, or no database at all. A server that cannot attach
// to the old file writes the new database over it in place. Whatever the file, and
// whether the backup restores or fails after the server began to write, the path ends
// with the earlier file byte for byte or a new database online for a plain account, and
// the words say which.
#include "DamagedPages.h"
#include "QtPrinting.h"
#include "SampleAccounts.h"
#include "TaskFixture.h"
#include "TestFiles.h"
#include "UnrestorableIndex.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

enum class Earlier { Online, FullShutdown, SingleShutdown, Ods11, ZeroedPages, NoDatabase };

struct EarlierCase {
    const char* what;
    Earlier earlier;
    // What the words say of the earlier file, after a failed restore and after a good one;
    // empty where its header tells nothing the server could not open.
    const char* afterFailure;
    const char* afterSuccess;
};

struct BackupCase {
    const char* what;
    bool restores;
};

// Made by a Firebird 2.5 server of its own, as a server upgrade meets its old databases;
// returns false where the tests have no 2.5 server.
bool MakeOds11Database(const QString& path, const QString& account)
{
    QTemporaryDir root;
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("FIREBIRD_VERSION"), QStringLiteral("2.5"));
    process.setProcessEnvironment(environment);
    const QString script = QStringLiteral(
        "s=$1 root=$2/server; $s start \"$root\" --owner $$ >/dev/null || exit 77;"
        "$s user \"$root\" \"$4\" senha25 && $s createdb \"$root\" \"$4\" senha25 \"$3\" \"$2/t.sql\"; rc=$?;"
        "$s stop \"$root\"; exit $rc");
    WriteTestFile(root.filePath(QStringLiteral("t.sql")),
                  "create table T (V varchar(60));\ninsert into T values ('anterior');\ncommit;\n");
    process.start(QStringLiteral("bash"), {QStringLiteral("-c"), script, QStringLiteral("bash"),
                                           QStringLiteral(PRIVATE_FIREBIRD_SCRIPT), root.path(), path, account});
    process.waitForFinished(120000);
    if (process.exitCode() == 77) return false;
    if (process.exitCode() != 0)
        throw std::runtime_error("the 2.5 server could not make the database: " +
                                 process.readAllStandardError().toStdString());
    return true;
}

class EarlierDatabaseTest : public TaskToolTest,
                            public testing::WithParamInterface<std::tuple<EarlierCase, BackupCase>> {
protected:
    // The earlier file at DUV.FDB, as the case has it; false where it cannot be made here.
    bool MakeEarlier(Earlier earlier)
    {
        const QString path = Path(kDuvDatabase);
        switch (earlier) {
        case Earlier::NoDatabase:
            WriteTestFile(path, "isto não é um banco de dados\n");
            return true;
        case Earlier::Ods11:
            // To a 2.5 server its own structure is no case of its own (the online one is).
            return Server().Version() != QStringLiteral("2.5") && MakeOds11Database(path, kDuvAccount);
        default:
            break;
        }
        ServerFolder::CreateDatabase(
            kDuvAccount, kDuvDatabase, QStringLiteral("anterior"),
            QStringLiteral("grant select on T to user %1;\ncommit;\n").arg(unrestorable::kReader));
        if (earlier == Earlier::FullShutdown) Server().Shutdown(QStringLiteral("full"), path);
        if (earlier == Earlier::SingleShutdown) Server().Shutdown(QStringLiteral("single"), path);
        // Five pages after the header zeroed, as a torn write leaves them.
        if (earlier == Earlier::ZeroedPages) ZeroPages(path, 1, 5);
        return true;
    }
};

TEST_P(EarlierDatabaseTest, LeavesTheEarlierFileOrAUsableDatabase)
{
    const auto& [c, backup] = GetParam();
    Server().Password(unrestorable::kReader);
    // The backup: of a database that restores, or of one whose unique index the server
    // cannot rebuild once it has written the data.
    ServerFolder::CreateDatabase(
        kDuvAccount, kDuvDatabase, QStringLiteral("backup"),
        backup.restores ? QStringLiteral("grant select on T to user %1;\ncommit;\n").arg(unrestorable::kReader)
                        : unrestorable::Sql());
    ASSERT_EQ(Task(On("backup", kDuvDatabase)).status, 0);
    ASSERT_TRUE(QFile::remove(Path(kDuvDatabase)));
    if (!MakeEarlier(c.earlier)) GTEST_SKIP() << "no Firebird 2.5 server of its own for the tests here";
    const QByteArray before = FileContent(Path(kDuvDatabase));
    const QString version = Server().Version();
    // The structure of the server's own databases, which the words set against the earlier one's.
    const QString ods = version == QStringLiteral("3.0") ? QStringLiteral("12") : QStringLiteral("13");
    const auto words = [&ods](const char* text) {
        return QString::fromUtf8(text).replace(QStringLiteral("{ods}"), ods);
    };

    const CommandRun run = Task(On("restaurar", kDuvBackup));

    // 2.5 waits for ever on a restore over a file it cannot attach to: the file makes way first.
    if (version == QStringLiteral("2.5") && c.earlier != Earlier::Online && c.earlier != Earlier::SingleShutdown) {
        EXPECT_TRUE(run.out.contains(QStringLiteral("e um servidor Firebird 2.5 não restaura sobre um arquivo assim")))
            << run.out.toStdString();
    }

    const QString said = run.out + run.err;
    RecordProperty("said", said.toStdString());
    const QString database = Path(kDuvDatabase);
    if (backup.restores) {
        EXPECT_EQ(run.status, 0) << said.toStdString();
        EXPECT_EQ(ServerFolder::Marker(unrestorable::kReader, kDuvDatabase), QStringLiteral("backup"));
        if (*c.afterSuccess) {
            EXPECT_TRUE(
                run.out.contains(QStringLiteral("O arquivo anterior em %1 %2; o restaurado está disponível (online).")
                                     .arg(database, words(c.afterSuccess))))
                << said.toStdString();
        }
    } else {
        EXPECT_EQ(run.status, 1) << said.toStdString();
        EXPECT_TRUE(FileContent(database) == before) << "the earlier file, byte for byte: " << said.toStdString();
        EXPECT_TRUE(
            run.err.contains(
                QStringLiteral("O banco de dados %1 foi devolvido como estava antes da restauração.").arg(database)) ||
            run.err.contains(QStringLiteral("O banco de dados %1 não foi alterado.").arg(database)))
            << said.toStdString();
        if (*c.afterFailure) {
            EXPECT_TRUE(
                run.err.contains(QStringLiteral(" Ele %1, como antes da restauração: o servidor não o abre assim, "
                                                "e a execução não pôde conferi-lo.")
                                     .arg(words(c.afterFailure))))
                << said.toStdString();
        }
        if (c.earlier == Earlier::Online) {
            EXPECT_EQ(ServerFolder::Marker(unrestorable::kReader, kDuvDatabase), QStringLiteral("anterior"));
        }
    }
    EXPECT_FALSE(said.contains(QStringLiteral("não foi alterado")) && FileContent(database) != before)
        << "only a file that is as it was is called unchanged: " << said.toStdString();
    // Nothing else is left: the safety copy went back into place or was let go.
    QStringList left = Files();
    for (const QString& name : {kDuvDatabase, kDuvBackup, QStringLiteral("DUV.FDB.lock")}) left.removeAll(name);
    EXPECT_TRUE(left.isEmpty()) << left.join(u' ').toStdString();
}

const EarlierCase kEarlierCases[] = {
    {"online", Earlier::Online, "", ""},
    {"full_shutdown", Earlier::FullShutdown, "está em desligamento (shutdown full)",
     "estava em desligamento (shutdown full)"},
    {"single_shutdown", Earlier::SingleShutdown, "está em desligamento (shutdown single)",
     "estava em desligamento (shutdown single)"},
    {"ods11", Earlier::Ods11, "é de outra estrutura em disco (ODS 11) que a dos bancos deste servidor (ODS {ods})",
     "era de outra estrutura em disco (ODS 11) que a dos bancos deste servidor (ODS {ods})"},
    {"zeroed_pages", Earlier::ZeroedPages, "", ""},
    {"no_database", Earlier::NoDatabase,
     "não tem o cabeçalho de um banco de dados Firebird (não é um, ou está danificado)",
     "não tinha o cabeçalho de um banco de dados Firebird (não era um, ou estava danificado)"},
};

struct CaseNames {
    std::string operator()(const testing::TestParamInfo<std::tuple<EarlierCase, BackupCase>>& info) const
    {
        return std::string(std::get<0>(info.param).what) + "_" + std::get<1>(info.param).what;
    }
};

INSTANTIATE_TEST_SUITE_P(Files, EarlierDatabaseTest,
                         testing::Combine(testing::ValuesIn(kEarlierCases),
                                          testing::Values(BackupCase{"restores", true}, BackupCase{"fails", false})),
                         CaseNames());

} // namespace
