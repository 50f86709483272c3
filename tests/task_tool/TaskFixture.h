#pragma once

#include "CommandRun.h"
#include "ServerFolder.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// The command run as a process against the private server, in a folder of the test's
// own, with QMTDUV's password in a password file of its own.
class TaskToolTest : public testing::Test, public ServerFolder {
public:
    TaskToolTest();

    QString Port() const { return QString::number(Server().Port()); }

    // The databases are QMTDUV's, the one account in the password file: a database
    // whose one row of T holds `marker`, with `rows` rows more in ROWS_.
    void CreateDatabase(const QString& name, const QString& marker, int rows = 10) const;
    QString Marker(const QString& name) const;
    void SetMarker(const QString& name, const QString& marker) const;

    // The command's environment: the test's password file, and `locale`, when given,
    // as the whole of the run's locale.
    QProcessEnvironment Environment(const QString& locale = {}) const
    {
        return CommandEnvironment(config_.path(), locale);
    }
    std::unique_ptr<QProcess> Launch(const QStringList& arguments, const QString& locale = {}) const
    {
        return StartCommand(QStringLiteral(TASK_TOOL), arguments, Environment(locale));
    }
    CommandRun Task(const QStringList& arguments, const QString& locale = {}) const
    {
        return RunCommand(QStringLiteral(TASK_TOOL), arguments, Environment(locale));
    }
    // The arguments of `procedure` on the file `name` of the test's folder, then `more`.
    QStringList Arguments(const char* procedure, const QString& name, const QStringList& more = {}) const;
    // The same on the server's port, or on `port`.
    QStringList On(const char* procedure, const QString& name, const QStringList& more = {}) const
    {
        return OnPort(procedure, name, Port(), more);
    }
    QStringList OnPort(const char* procedure, const QString& name, const QString& port,
                       const QStringList& more = {}) const;

    QTemporaryDir config_;
};

// A folder that a suite prepares once (SetUpTestSuite), for its tests to copy.
struct ModelFolder : TaskToolTest {
    void TestBody() override {}
};

// A table of 800,000 orders with three indexes of its own: long enough that a signal
// finds each step still running, and a restore still building indexes on the first
// index's line (the output comes in blocks, a second apart at most).
extern const QString kOrdersSql;
inline constexpr int kOrders = 800000;

// The port of a server that has gone.
QString ClosedPort();
