/*
 * Polls a non-blocking flock until it is held, the tries run out or the caller asks to stop; the
 * open descriptor then carries the lock from Acquire to the destructor.
 */
#include "TaskLock.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

TaskLock::~TaskLock()
{
    if (fd_ >= 0) ::close(fd_); // closing the file lets the lock go
}

std::optional<QString> TaskLock::Acquire(const QString& database, int seconds, const std::function<bool()>& stop)
{
    const QString path = database + QStringLiteral(".lock");
    const QByteArray name = QFile::encodeName(path);
    fd_ = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    // Another user's lock file may refuse writing; flock works on a read-only descriptor too.
    if (fd_ < 0) fd_ = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd_ < 0)
        return QStringLiteral("Não foi possível abrir o arquivo de trava %1: %2").arg(path, qt_error_string(errno));
    // One try more than ten a second: 0 seconds still tries once, 2 seconds 21 times.
    for (int tries = seconds * 10; tries >= 0; --tries) {
        if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return std::nullopt;
        if (errno != EWOULDBLOCK && errno != EINTR)
            return QStringLiteral("Não foi possível travar %1: %2").arg(path, qt_error_string(errno));
        // A stop returns the same text as running out of tries.
        if (stop()) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return QStringLiteral("Outra execução está trabalhando com o banco de dados %1 (trava %2); tente mais tarde.")
        .arg(database, path);
}
