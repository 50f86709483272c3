#include "ValidationFindings.h"

#include <QRegularExpression>

void ValidationFindings::Note(const QString& line)
{
    // Each error has a line of its own; the relation's "N ERRORS found" only sums them,
    // and a warning (a pointer page's bits out of step) is no damage of its own.
    static const QRegularExpression kError(QStringLiteral("^\\s*(?:[0-9:.]+\\s+)?(Error:.*\\S)\\s*$"));
    const QRegularExpressionMatch match = kError.match(line);
    if (match.hasMatch()) errors_ << match.captured(1);
}

bool TellsDamage(const QString& failure)
{
    return failure.contains(QStringLiteral("database file appears corrupt")) ||
           failure.contains(QStringLiteral("internal Firebird consistency check")) ||
           failure.contains(QStringLiteral("checksum error on database page"));
}
