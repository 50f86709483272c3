/*
 * Keeps earlier backups beside the current one under dated names, and removes the oldest.
 * KeepAsGeneration renames the current backup out of the way before a new one takes its name;
 * PruneGenerations then deletes what exceeds the count. Both depend on one name pattern: a date
 * format added in KeepAsGeneration must also match the expression in Generations, or those files
 * are never pruned.
 */
#include "BackupGenerations.h"

#include "FileOperations.h"
#include "LogicTexts.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

const QString kSuffix = QStringLiteral(".FBK");

// "KORV2021" of ".../KORV2021.FBK".
QString BaseName(const QString& backup)
{
    const QString name = QFileInfo(backup).fileName();
    return name.endsWith(kSuffix) ? name.left(name.size() - kSuffix.size()) : name;
}

// "KORV2021.FBK" written on 5 March 2024 at 14:07 becomes "KORV2021.2024-03-05T1407.FBK" in the
// same folder.
QString DatedName(const QString& backup, const QDateTime& when, const QString& format)
{
    return QFileInfo(backup).dir().filePath(BaseName(backup) + u'.' + when.toString(format) + kSuffix);
}

} // namespace

QStringList Generations(const QString& backup)
{
    // The base name is escaped, so a dot or bracket in it matches only itself. The optional groups
    // admit times of four, six or nine digits.
    const QRegularExpression dated(QStringLiteral("^%1\\.\\d{4}-\\d{2}-\\d{2}T\\d{4}(\\d{2}(\\d{3})?)?\\.FBK$")
                                       .arg(QRegularExpression::escape(BaseName(backup))));
    const QDir folder = QFileInfo(backup).dir();
    QStringList found;
    // Fixed-width dates: the order of the names is the order of the backups.
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden, QDir::Name))
        if (dated.match(name).hasMatch()) found << folder.filePath(name);
    return found;
}

std::optional<QString> KeepAsGeneration(const QString& backup)
{
    const QFileInfo current(backup);
    // No backup yet means nothing to keep, which counts as success.
    if (!current.exists()) return std::nullopt;
    const QDateTime written = current.lastModified();
    // Two backups in one minute: the second's name carries its seconds, and so on.
    QString dated;
    for (const QString& format : {QStringLiteral("yyyy-MM-ddTHHmm"), QStringLiteral("yyyy-MM-ddTHHmmss"),
                                  QStringLiteral("yyyy-MM-ddTHHmmsszzz")}) {
        dated = DatedName(backup, written, format);
        // MoveReplacing would overwrite a generation of that name, so only a free name is used.
        // With all three taken, the backup stays where it is and the caller gets a failure.
        if (!QFileInfo::exists(dated)) return MoveReplacing(backup, dated);
    }
    return AlreadyExistsText(dated);
}

std::optional<QString> PruneGenerations(const QString& backup, int keep)
{
    const QStringList generations = Generations(backup);
    // The list runs from oldest to newest: of 5 generations with `keep` 3, entries 0 and 1 go.
    // `keep` must not be negative, or the index would run past the list. The first file that
    // cannot be removed ends the loop and leaves the later ones.
    for (qsizetype i = 0; i < generations.size() - keep; ++i) {
        QFile file(generations[i]);
        if (!file.remove()) return QStringLiteral("%1: %2").arg(generations[i], file.errorString());
    }
    return std::nullopt;
}
