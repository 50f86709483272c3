/*
 * Boils rclone's standard error down to one short text: each line loses its time stamp, is kept
 * only if it reads as an error, has its credentials masked, and is dropped if it repeats an
 * earlier one.
 */
#include "copies/RcloneErrors.h"

#include <QRegularExpression>
#include <QStringList>

QString RcloneErrors(const QByteArray& standardError)
{
    static const QRegularExpression stamp(QStringLiteral("^\\d{4}/\\d{2}/\\d{2} \\d{2}:\\d{2}:\\d{2} "));
    static const QRegularExpression level(QStringLiteral("^(?:ERROR|CRITICAL) : "));
    static const QRegularExpression fatal(QStringLiteral("^(?:Failed to |Fatal error)"));
    static const QRegularExpression credentials(QStringLiteral("://[^/@\\s]*@"));
    QStringList lines;
    for (QString line : QString::fromUtf8(standardError).split(u'\n')) {
        line = line.trimmed().remove(stamp);
        const bool error = level.match(line).hasMatch();
        if (!error && !fatal.match(line).hasMatch()) continue;
        line.remove(level).replace(credentials, QStringLiteral("://***@"));
        if (!line.isEmpty() && !lines.contains(line)) lines << line;
    }
    // With five lines kept, mid(2) gives the last three; with two, max holds the start at 0.
    return lines.mid(std::max<qsizetype>(0, lines.size() - 3)).join(QStringLiteral("; "));
}
