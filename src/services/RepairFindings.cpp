#include "RepairFindings.h"

#include <QRegularExpression>

void RepairFindings::Note(const QString& line)
{
    static const QRegularExpression count(QStringLiteral("^\\s*Number of (.+?)\\s*:\\s*(\\d+)\\s*$"));
    const QRegularExpressionMatch match = count.match(line);
    if (!match.hasMatch()) return;
    counts_ << line.trimmed();
    if (match.captured(1).contains(QStringLiteral("error")) && match.captured(2).toLongLong() > 0) errors_ = true;
}
