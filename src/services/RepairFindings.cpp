/*
 * Picks the count lines out of a repair's output or its failure text.
 */
#include "RepairFindings.h"

#include <QRegularExpression>

void RepairFindings::Note(const QString& line)
{
    static const QRegularExpression count(QStringLiteral("^\\s*Number of .+:\\s*\\d+\\s*$"));
    if (count.match(line).hasMatch()) counts_ << line.simplified();
}

bool RepairFindings::NoteFailure(const QString& failure)
{
    if (!failure.contains(QStringLiteral("Summary of validation errors"))) return false;
    // The heading fails the pattern in Note, so only count lines stay.
    for (const QString& line : failure.split(u'\n')) Note(line);
    return true;
}
