#include "RestoreFindings.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// gbak's messages that tell of something of the backup left out of the database, or
// left unusable in it. Errors come with the "ERROR:" mark; these may come without.
const QRegularExpression kProblem(QStringLiteral(
    "^(ERROR:|cannot commit index|Index .* failed to activate|index .* omitted because|"
    "warning -- record could not be restored|restore failed for record|validation error on column|"
    "error accessing BLOB column|trigger .* is invalid|Database is not online|commit failed on table|"
    "error committing metadata|Skipped bad security class entry|cannot restore arbitrary mapping|[1-9][0-9]* records "
    "ignored)"));
// Advice meant for gbak's own user, which this program does not follow.
const QRegularExpression kAdvice(QStringLiteral("Run gfix -online"));
// Those of them that tell of the data itself.
const QRegularExpression kDataRefused(
    QStringLiteral("cannot commit index|failed to activate|duplicate value|Problematic key value|validation error|"
                   "could not be restored|restore failed for record"));
const QString kActivating = QStringLiteral("activating and creating deferred index ");

QString Unquoted(QString name)
{
    if (name.size() >= 2 && name.startsWith(u'"') && name.endsWith(u'"')) name = name.mid(1, name.size() - 2);
    return name;
}

} // namespace

void RestoreFindings::Clear()
{
    activated_.clear();
    problems_.clear();
}

void RestoreFindings::Note(const QString& line)
{
    QString text = line.trimmed();
    if (text.startsWith(u"gbak:")) text = text.mid(5).trimmed();
    if (text.startsWith(kActivating)) {
        activated_ << Unquoted(text.mid(kActivating.size()).trimmed());
        return;
    }
    if (!kProblem.match(text).hasMatch() || kAdvice.match(text).hasMatch()) return;
    if (text.startsWith(u"ERROR:")) text = text.mid(6).trimmed();
    problems_ << text;
}

bool RestoreFindings::DataRefused() const
{
    return std::any_of(problems_.begin(), problems_.end(), TellsOfRefusedData);
}

bool RestoreFindings::TellsOfRefusedData(const QString& text) { return kDataRefused.match(text).hasMatch(); }
