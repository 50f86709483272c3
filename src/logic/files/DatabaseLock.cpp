/*
 * Holds an exclusive flock on a file beside the database through fd_, so the lock ends when that
 * descriptor closes, even if the run dies. Acquire polls without blocking, which lets `stop` end
 * the wait; HeldByARun probes through a descriptor of its own.
 */
#include "files/DatabaseLock.h"

#include "Exception.h"
#include "names/FolderNames.h"
#include "texts/ErrnoText.h"
#include "texts/LogicTexts.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

DatabaseLock::~DatabaseLock() { Release(); }

void DatabaseLock::Release()
{
    if (fd_ >= 0) ::close(fd_); // closing the file lets the lock go
    fd_ = -1;
}

void DatabaseLock::Acquire(const QString& database, int seconds, const std::function<bool()>& stop)
{
    const QString path = SpelledInFolder(database + QStringLiteral(".lock"));
    const QByteArray name = QFile::encodeName(path);
    fd_ = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    // flock needs no write access, so a lock file that this account may only read still serves.
    if (fd_ < 0) fd_ = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd_ < 0) throw Exception(LockNotOpenedText(path, ErrnoText()));
    // With `seconds` 2, 21 tries and 20 sleeps of 100 ms; with 0, one try, and `stop` is not
    // asked.
    for (int tries = seconds * 10; tries >= 0; --tries) {
        if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return;
        if (errno != EWOULDBLOCK && errno != EINTR) throw Exception(LockFailedText(path, ErrnoText()));
        if (tries == 0) break;
        if (stop()) throw Stopped(LockHeldText(database, path));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    throw Exception(LockHeldText(database, path));
}

bool DatabaseLock::HeldByARun(const QString& database)
{
    const QString path = SpelledInFolder(database + QStringLiteral(".lock"));
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    // A shared lock fails while Acquire's exclusive one stands, yet two probes do not disturb each
    // other.
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}
