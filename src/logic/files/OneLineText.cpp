/*
 * Splits at runs of line breaks, so "\r\n" counts as one, then joins the trimmed lines and cuts.
 */
#include "files/OneLineText.h"

#include <QRegularExpression>
#include <QStringList>

QString OneLineText(const QString& text, qsizetype length)
{
    QString joined;
    for (const QString& line : text.split(QRegularExpression(QStringLiteral("[\\r\\n]+")), Qt::SkipEmptyParts)) {
        if (!joined.isEmpty()) joined += joined.endsWith(u':') ? QStringLiteral(" ") : QStringLiteral("; ");
        joined += line.trimmed();
    }
    // With `length` 10, 12 characters become 9 and the ellipsis.
    if (joined.size() > length) joined = joined.left(length - 1) + u'…';
    return joined;
}
