/*
 * Drives one Firebird server through an external script: each operation on the server becomes a
 * subcommand handed to Run, which waits for the script and turns a reported failure into an
 * exception. The constructor starts the server in a temporary folder and reads back its port and
 * SYSDBA password; the destructor stops it before that folder is removed. Later calls find the
 * server by the folder's path, and accounts come into being when Password first meets them, so
 * CreateDatabase and Query need no separate set-up.
 */
#include "PrivateFirebird.h"

#include "SlowedServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <unistd.h>

namespace {

QString GeneratePassword()
{
    // Leaves out characters that are easily confused, such as I, l, 1, O and 0. The array also
    // holds a terminating null, hence the minus 1 below: 56 characters give indexes 0 to 55, as
    // bounded() excludes its limit.
    static const char alphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnpqrstuvwxyz23456789";
    QString password;
    for (int i = 0; i < 16; ++i)
        password += QChar(alphabet[QRandomGenerator::system()->bounded(int(sizeof alphabet - 1))]);
    return password;
}

// Firebird 2.5 (this build of it, at least) crashes on a restore that follows a failed
// one: a server started afresh after each test keeps one test's refused restore from
// failing the next test.
class FreshServerForEachTest : public testing::EmptyTestEventListener {
public:
    explicit FreshServerForEachTest(const PrivateFirebird& server) : server_(server) {}
    void OnTestEnd(const testing::TestInfo&) override { server_.Restart(); }

private:
    const PrivateFirebird& server_;
};

} // namespace

PrivateFirebird& PrivateFirebird::Shared()
{
    // Built on the first call only. If the constructor throws, the static stays uninitialised and
    // the next call tries again.
    static std::unique_ptr<PrivateFirebird> server = [] {
        auto made = std::make_unique<PrivateFirebird>();
        // GoogleTest takes ownership of an appended listener and deletes it, so the bare new is
        // not released here.
        if (made->Version() == QStringLiteral("2.5"))
            testing::UnitTest::GetInstance()->listeners().Append(new FreshServerForEachTest(*made));
        return made;
    }();
    return *server;
}

PrivateFirebird::PrivateFirebird() : root_(QDir::tempPath() + QStringLiteral("/fbtest-XXXXXX"))
{
    if (!root_.isValid()) throw std::runtime_error("cannot create the server folder");
    // The script's output for "start" is the port number alone; toInt() would turn other text into
    // 0.
    port_ = Run({QStringLiteral("start"), root_.path(), QStringLiteral("--owner"), QString::number(getpid())})
                .trimmed()
                .toInt();
    QFile file(root_.filePath(QStringLiteral("sysdba.password")));
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("no SYSDBA password");
    sysdbaPassword_ = QString::fromUtf8(file.readAll());
    // Entered in the cache so that Password("SYSDBA") returns it instead of asking the script to
    // create that account.
    passwords_.insert(QStringLiteral("SYSDBA"), sysdbaPassword_);
    QDir(root_.path()).mkpath(QStringLiteral("data"));
}

PrivateFirebird::~PrivateFirebird()
{
    // Run throws on failure, and an exception leaving a destructor would end the test process.
    try {
        Run({QStringLiteral("stop"), root_.path()});
    } catch (...) {
    }
}

void PrivateFirebird::Shutdown(const QString& mode, const QString& path) const
{
    Run({QStringLiteral("shutdown"), root_.path(), mode, path});
}

std::optional<int> PrivateFirebird::MaxParallelWorkers() const
{
    QFile file(root_.filePath(QStringLiteral("firebird.conf")));
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("no firebird.conf in the server's folder");
    // Multiline lets ^ match at each line's start, so "MaxParallelWorkers = 4" gives 4, while
    // "#MaxParallelWorkers = 4" does not match and counts as unset.
    const QRegularExpressionMatch setting =
        QRegularExpression(QStringLiteral("^\\s*MaxParallelWorkers\\s*=\\s*(\\d+)"), QRegularExpression::MultilineOption)
            .match(QString::fromUtf8(file.readAll()));
    if (!setting.hasMatch()) return std::nullopt;
    return setting.captured(1).toInt();
}

void PrivateFirebird::Kill() const { Run({QStringLiteral("kill"), root_.path()}); }

void PrivateFirebird::Resume() const { Run({QStringLiteral("resume"), root_.path()}); }

void PrivateFirebird::Restart() const
{
    Run({QStringLiteral("stop"), root_.path()});
    Resume();
}

std::unique_ptr<SlowedServer> PrivateFirebird::Slowed() const
{
    QFile file(root_.filePath(QStringLiteral("server.pid")));
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("the server is not running");
    // The server leads a session of its own: its group holds all its processes.
    return std::make_unique<SlowedServer>(pid_t(file.readAll().trimmed().toInt()));
}

QString PrivateFirebird::DataDir() const { return root_.filePath(QStringLiteral("data")); }

QString PrivateFirebird::Password(const QString& account)
{
    auto it = passwords_.find(account);
    if (it != passwords_.end()) return *it;
    const QString password = GeneratePassword();
    Run({QStringLiteral("user"), root_.path(), account, password});
    // Remembered only once the script has succeeded: after a failed creation the next call tries
    // again with a new password.
    passwords_.insert(account, password);
    return password;
}

QMap<QString, QString> PrivateFirebird::Passwords(const QStringList& accounts)
{
    QMap<QString, QString> passwords;
    for (const QString& account : accounts) passwords.insert(account, Password(account));
    return passwords;
}

void PrivateFirebird::CreateDatabase(const QString& account, const QString& path, const QString& sql)
{
    // Removed with its SQL file on return, which is late enough because Run waits for the script.
    QTemporaryDir scratch;
    const QString sqlFile = scratch.filePath(QStringLiteral("init.sql"));
    QFile file(sqlFile);
    if (!file.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write the SQL file");
    file.write(sql.toUtf8());
    // Closing flushes the buffered text, so the script reads the whole of it.
    file.close();
    Run({QStringLiteral("createdb"), root_.path(), account, Password(account), path, sqlFile});
}

QString PrivateFirebird::Query(const QString& account, const QString& path, const QString& sql)
{
    return Run({QStringLiteral("sql"), root_.path(), account, Password(account), path}, sql.toUtf8());
}

QString PrivateFirebird::Run(const QStringList& arguments, const QByteArray& input) const
{
    QProcess process;
    process.start(QStringLiteral(PRIVATE_FIREBIRD_SCRIPT), arguments);
    if (!process.waitForStarted()) throw std::runtime_error("cannot run the server script");
    process.write(input);
    // Gives the script the end of its input once everything is written; without it, a command that
    // reads to the end would keep waiting.
    process.closeWriteChannel();
    process.waitForFinished(120000);
    const QByteArray out = process.readAllStandardOutput();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw std::runtime_error(("private-firebird " + arguments.value(0).toStdString() +
                                  " failed: " + process.readAllStandardError().toStdString() + out.toStdString()));
    return QString::fromUtf8(out);
}
