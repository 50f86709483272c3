/*
 * Computes MD5 hashes of local files and writes and reads the one-line checksum file that goes
 * with a copy. Md5OfFile opens a path and leaves the reading to Md5OfDescriptor, which also serves
 * callers holding an open descriptor.
 */
#include "copies/Checksum.h"

#include "Exception.h"
#include "files/Descriptor.h"
#include "texts/ErrnoText.h"
#include "texts/LogicTexts.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>

#include <fcntl.h>
#include <unistd.h>

// Starts at the descriptor's current position and leaves it at the end of the file, so a second
// call needs a rewind.
std::optional<QString> Md5OfDescriptor(int descriptor)
{
    QCryptographicHash hash(QCryptographicHash::Md5);
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (;;) {
        const ssize_t got = ::read(descriptor, block.data(), size_t(block.size()));
        // A read broken off by a signal has failed at nothing and is repeated.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return std::nullopt;
        if (got == 0) break;
        hash.addData(QByteArrayView(block.constData(), got));
    }
    return QString::fromLatin1(hash.result().toHex());
}

QString Md5OfFile(const QString& path)
{
    const Descriptor in(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC));
    std::optional<QString> hash;
    if (in.get() >= 0) hash = Md5OfDescriptor(in.get());
    // Both a failed open and a failed read arrive here with errno still set, so no other call may
    // come in between.
    if (!hash) throw Exception(Because(FileNotReadText(path), ErrnoText()));
    return *hash;
}

bool IsMd5(const QString& text)
{
    static const QRegularExpression form(QStringLiteral("^[0-9a-f]{32}$"));
    return form.match(text).hasMatch();
}

QString ChecksumName(const QString& copy) { return copy + QStringLiteral(".md5"); }

QByteArray ChecksumText(const QString& hash, const QString& copy)
{
    return (hash + QStringLiteral("  ") + copy + u'\n').toUtf8();
}

std::optional<QString> ChecksumFrom(const QByteArray& text, const QString& copy)
{
    const QString line = QString::fromUtf8(text).trimmed();
    // md5sum marks a binary read with '*' before the name.
    for (const QString& separator : {QStringLiteral("  "), QStringLiteral(" *")}) {
        const QString hash = line.section(separator, 0, 0);
        // The line is rebuilt and compared whole, so a name containing spaces works and a checksum
        // made for another name is refused. Upper-case hex is accepted and returned in lower case.
        if (line == hash + separator + copy && IsMd5(hash.toLower())) return hash.toLower();
    }
    return std::nullopt;
}
