/*
 * Compares sizes first, then parts of 1 MiB, so neither file is held whole in memory.
 */
#include "files/FileContents.h"

#include <QFile>

bool SameContents(const QString& a, const QString& b)
{
    QFile first(a), second(b);
    if (!first.open(QIODevice::ReadOnly) || !second.open(QIODevice::ReadOnly)) return false;
    if (first.size() != second.size()) return false;
    constexpr qint64 kPart = 1 << 20;
    for (;;) {
        const QByteArray one = first.read(kPart), other = second.read(kPart);
        if (one != other) return false;
        // An empty read may also mean an error, so both files must have ended cleanly.
        if (one.isEmpty()) return !first.error() && !second.error() && first.atEnd() && second.atEnd();
    }
}
