/*
 * Prepares what a run of the command needs: a folder on the shared private server, and a password
 * file under config_ that Environment() points the process to. The constructor writes that file
 * before a test's body starts, so a test that wants another password overwrites it. The database
 * methods add the account to those of ServerFolder, and OnPort() builds on Arguments() to place
 * the port between the file and further options.
 */
#include "TaskFixture.h"

#include "RowsSql.h"
#include "SampleAccounts.h"
#include "passwords/OwnerOnlyFile.h"

// The client's number is scattered, so rows don't arrive in index order: :i = 3 gives 3 * 7919 -
// 1, 'cliente 23756'.
const QString kOrdersSql =
    QStringLiteral("create table PEDIDOS (ID integer primary key, CLIENTE varchar(60));\n"
                   "create index PEDIDOS_CLIENTE on PEDIDOS (CLIENTE);\n"
                   "create descending index PEDIDOS_CLIENTE_DESC on PEDIDOS (CLIENTE);\n"
                   "create index PEDIDOS_CLIENTE_ID on PEDIDOS (CLIENTE, ID);\ncommit;\n") +
    RowsSql(QStringLiteral("PEDIDOS"), QStringLiteral(":i, 'cliente ' || (:i * 7919 - :i / 3)"), kOrders);

TaskToolTest::TaskToolTest() : ServerFolder(PrivateFirebird::Shared(), QStringLiteral("taskXXXXXX"))
{
    WriteOwnerOnlyFile(config_.filePath(QStringLiteral("utilitario-backup/senhas")),
                       (kDuvAccount + u'=' + Server().Password(kDuvAccount) + u'\n').toUtf8());
}

void TaskToolTest::CreateDatabase(const QString& name, const QString& marker, int rows) const
{
    ServerFolder::CreateDatabase(kDuvAccount, name, marker,
                                 QStringLiteral("create table ROWS_ (ID integer);\ncommit;\n") +
                                     RowsSql(QStringLiteral("ROWS_"), QStringLiteral(":i"), rows));
}

QString TaskToolTest::Marker(const QString& name) const { return ServerFolder::Marker(kDuvAccount, name); }

void TaskToolTest::SetMarker(const QString& name, const QString& marker) const
{
    ServerFolder::SetMarker(kDuvAccount, name, marker);
}

QStringList TaskToolTest::Arguments(const char* procedure, const QString& name, const QStringList& more) const
{
    return QStringList{QString::fromLatin1(procedure), Path(name)} + more;
}

QStringList TaskToolTest::OnPort(const char* procedure, const QString& name, const QString& port,
                                 const QStringList& more) const
{
    return Arguments(procedure, name, QStringList{QStringLiteral("--porta"), port} + more);
}

// The port was in use a moment ago, so it is a valid number that nothing answers on.
QString ClosedPort()
{
    PrivateFirebird gone;
    const QString port = QString::number(gone.Port());
    gone.Kill();
    return port;
}
