#include "RepairFindings.h"

#include <QRegularExpression>

void RepairFindings::Note(const QString& line)
{
    static const QRegularExpression count(QStringLiteral("^\\s*Number of (.+?)\\s*:\\s*(\\d+)\\s*$"));
    const QRegularExpressionMatch match = count.match(line);
    if (!match.hasMatch()) return;
    counts_ << line.simplified();
    if (match.captured(1).contains(QStringLiteral("error")) && match.captured(2).toLongLong() > 0) errors_ = true;
}

bool RepairFindings::NoteFailure(const QString& failure)
{
    if (!failure.contains(QStringLiteral("Summary of validation errors"))) return false;
    for (const QString& line : failure.split(u'\n')) Note(line);
    return true;
}
