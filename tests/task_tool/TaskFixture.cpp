#include "TaskFixture.h"

#include "OwnerOnlyFile.h"

namespace {

const QString kQmtduv = QStringLiteral("QMTDUV");

} // namespace

TaskToolTest::TaskToolTest() : ServerFolder(PrivateFirebird::Shared(), QStringLiteral("taskXXXXXX"))
{
    WriteOwnerOnlyFile(config_.filePath(QStringLiteral("utilitario-backup/senhas")),
                       (kQmtduv + u'=' + Server().Password(kQmtduv) + u'\n').toUtf8());
}

void TaskToolTest::CreateDatabase(const QString& name, const QString& marker, int rows) const
{
    ServerFolder::CreateDatabase(
        kQmtduv, name, marker,
        QStringLiteral("create table ROWS_ (ID integer);\ncommit;\nset term ^;\n"
                       "execute block as declare i integer = 0; begin\n"
                       "  while (i < %1) do begin insert into ROWS_ values (:i); i = i + 1; end\n"
                       "end^\nset term ;^\ncommit;\n")
            .arg(rows));
}

QString TaskToolTest::Marker(const QString& name) const { return ServerFolder::Marker(kQmtduv, name); }

void TaskToolTest::SetMarker(const QString& name, const QString& marker) const
{
    ServerFolder::SetMarker(kQmtduv, name, marker);
}

QProcessEnvironment TaskToolTest::Environment(const QString& locale) const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config_.path());
    if (!locale.isEmpty()) {
        for (const QString& name : environment.keys())
            if (name == u"LANG" || name == u"LANGUAGE" || name.startsWith(u"LC_")) environment.remove(name);
        environment.insert(QStringLiteral("LC_ALL"), locale);
    }
    return environment;
}

QProcess* TaskToolTest::Launch(const QStringList& arguments, const QString& locale) const
{
    auto* process = new QProcess;
    process->setProcessEnvironment(Environment(locale));
    process->start(QStringLiteral(TASK_TOOL), arguments);
    process->waitForStarted();
    return process;
}

TaskRun TaskToolTest::Finish(QProcess* process) const
{
    process->waitForFinished(300000);
    TaskRun run{process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1,
                QString::fromLocal8Bit(process->readAllStandardOutput()),
                QString::fromLocal8Bit(process->readAllStandardError())};
    delete process;
    return run;
}

QStringList TaskToolTest::On(const char* procedure, const QString& name, const QStringList& more) const
{
    return QStringList{QString::fromLatin1(procedure), Path(name), QStringLiteral("--porta"), Port()} + more;
}

QString ClosedPort()
{
    PrivateFirebird gone;
    const QString port = QString::number(gone.Port());
    gone.Kill();
    return port;
}
