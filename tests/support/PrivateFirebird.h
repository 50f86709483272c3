#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <optional>

class SlowedServer;

// A private Firebird server for the tests: its own root folder, security database
// and loopback port, started on first use and stopped when the test process ends
// (a watchdog stops it too if the process is killed).
class PrivateFirebird {
public:
    static PrivateFirebird& Shared();

    PrivateFirebird();
    ~PrivateFirebird();
    PrivateFirebird(const PrivateFirebird&) = delete;
    PrivateFirebird& operator=(const PrivateFirebird&) = delete;

    int Port() const { return port_; }
    // A folder in which the tests may put databases and backups.
    QString DataDir() const;
    QString SysdbaPassword() const { return sysdbaPassword_; }

    // The password of `account`, created with a generated password on first use.
    QString Password(const QString& account);
    // The password of each of `accounts`, as a password settings file lists them.
    QMap<QString, QString> Passwords(const QStringList& accounts);
    // Creates a database owned by `account`, then runs `sql` in it.
    void CreateDatabase(const QString& account, const QString& path, const QString& sql = {});
    // Runs `sql` as `account` in an existing database; returns isql's output.
    QString Query(const QString& account, const QString& path, const QString& sql);

    // Shuts the database at `path` down at once: "full", "single" or "multi", as gfix -shut.
    void Shutdown(const QString& mode, const QString& path) const;

    // The server's version, "2.5", "3.0", "4.0" or "5.0" (asked of the script at each call).
    QString Version() const { return Run({QStringLiteral("version")}).trimmed(); }
    // The MaxParallelWorkers its firebird.conf sets (the script sets it for 5.0 alone).
    std::optional<int> MaxParallelWorkers() const;

    // Ends the server at once, as a crash would, and starts it again.
    void Kill() const;
    void Resume() const;
    // Stops the server and starts it again, on its port, with its accounts.
    void Restart() const;
    // The server made several times slower until the result is gone.
    std::unique_ptr<SlowedServer> Slowed() const;

    // Runs the server script; raises std::runtime_error when it fails.
    QString Run(const QStringList& arguments, const QByteArray& input = {}) const;

private:
    QTemporaryDir root_;
    int port_ = 0;
    QString sysdbaPassword_;
    QMap<QString, QString> passwords_;
};
