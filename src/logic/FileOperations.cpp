#include "FileOperations.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>

#include <cerrno>
#include <cstdio>

namespace {

constexpr qint64 kCopyChunk = 1 << 20;

QString RandomPart()
{
    static constexpr char16_t kAlphabet[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString text;
    for (int i = 0; i < 8; ++i)
        text += QChar(kAlphabet[QRandomGenerator::global()->bounded(int(std::size(kAlphabet) - 1))]);
    return text;
}

} // namespace

std::optional<QString> CopyFileReplacing(const QString& source, const QString& target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) return in.errorString();
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly)) return out.errorString();
    QByteArray chunk;
    while (!(chunk = in.read(kCopyChunk)).isEmpty()) {
        if (out.write(chunk) != chunk.size()) return out.errorString();
    }
    if (in.error() != QFileDevice::NoError) return in.errorString();
    out.setPermissions(in.permissions());
    if (!out.commit()) return out.errorString();
    return std::nullopt;
}

std::optional<QString> MoveReplacing(const QString& source, const QString& target)
{
    if (::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) == 0)
        return std::nullopt;
    return qt_error_string(errno);
}

QString UnusedFileName(const QString& prefix, const QString& suffix)
{
    for (;;) {
        const QString name = prefix + RandomPart() + suffix;
        const QFileInfo info(name);
        if (!info.exists() && !info.isSymLink()) return name;
    }
}
