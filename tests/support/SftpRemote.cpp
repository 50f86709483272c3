/*
 * Runs rclone as an SFTP server on a loopback port and writes a configuration with two remotes
 * that differ only in name and password. The constructor picks the port first, since both the
 * configuration and the server's arguments need it, then starts the process and polls the port.
 * The object counts as running only after a connection has succeeded.
 */
#include "SftpRemote.h"

#include "TestFiles.h"

#include <QRandomGenerator>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

sockaddr_in Loopback(int port)
{
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(quint16(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// A port that nothing listens on now: the one the kernel gives a socket bound to port 0.
int FreePort()
{
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = Loopback(0);
    socklen_t size = sizeof address;
    int port = -1;
    // getsockname reads back the port that the kernel chose at the bind; the result stays -1 when
    // either call fails.
    if (::bind(probe, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
        ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    ::close(probe);
    return port;
}

// Only opens a TCP connection and closes it again, without logging in.
bool Answers(int port)
{
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in address = Loopback(port);
    const bool answered = ::connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(probe);
    return answered;
}

// Lets rclone itself turn the password into the form its configuration files hold; the output's
// line end is trimmed off.
QString Obscured(const QString& password)
{
    QProcess obscure;
    obscure.start(QStringLiteral("rclone"), {QStringLiteral("obscure"), password});
    obscure.waitForFinished();
    return QString::fromLatin1(obscure.readAllStandardOutput()).trimmed();
}

QString RandomPassword()
{
    QString password;
    // bounded(26) gives 0 to 25, so 0 becomes 'a' and 25 becomes 'z'.
    for (int i = 0; i < 20; ++i) password += QChar(u'a' + QRandomGenerator::global()->bounded(26));
    return password;
}

QString Remote(const char* name, int port, const QString& obscured)
{
    return QStringLiteral("[%1]\ntype = sftp\nhost = 127.0.0.1\nport = %2\nuser = copias\npass = %3\n\n")
        .arg(QLatin1String(name))
        .arg(port)
        .arg(obscured);
}

} // namespace

SftpRemote::SftpRemote(const QString& folder) : password_(RandomPassword())
{
    const int port = FreePort();
    WriteTestFile(
        ConfigFile(),
        (Remote("nas", port, Obscured(password_)) + Remote("ruim", port, Obscured(RandomPassword()))).toUtf8());
    // Its own log (the readiness probe's logins among it) stays out of the test's output.
    server_.setStandardErrorFile(config_.filePath(QStringLiteral("server.log")));
    // The server takes the password in plain form, while the configuration file holds it obscured.
    server_.start(QStringLiteral("rclone"),
                  {QStringLiteral("serve"), QStringLiteral("sftp"), folder, QStringLiteral("--addr"),
                   QStringLiteral("127.0.0.1:%1").arg(port), QStringLiteral("--user"), QStringLiteral("copias"),
                   QStringLiteral("--pass"), password_, QStringLiteral("--config"), ConfigFile(),
                   QStringLiteral("--log-level"), QStringLiteral("ERROR")});
    if (!server_.waitForStarted()) return;
    // Until it listens, or has ended.
    for (int attempt = 0; attempt < 600 && server_.state() == QProcess::Running; ++attempt) {
        if (Answers(port)) {
            running_ = true;
            return;
        }
        QThread::msleep(50);
    }
}

SftpRemote::~SftpRemote() { Kill(); }

void SftpRemote::Kill()
{
    // Lets a test call Kill itself and the destructor call it again.
    if (server_.state() == QProcess::NotRunning) return;
    server_.kill();
    server_.waitForFinished();
    running_ = false;
}
