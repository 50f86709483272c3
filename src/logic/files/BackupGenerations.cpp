#include "BackupGenerations.h"

#include "FileOperations.h"
#include "FolderNames.h"
#include "GenerationNames.h"
#include "LogicTexts.h"
#include "PathTexts.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace {

const QString kSuffix = QStringLiteral(".FBK");

// "KORV2021" and ".FBK" of ".../KORV2021.FBK", or "korv2021" and ".fbk" as the folder
// spells it; a name without ".FBK" is all base.
PathAndType BaseAndSuffix(const QString& backup)
{
    const PathAndType split = SplitFileType(FileNamePart(backup));
    if (split.type.compare(kSuffix, Qt::CaseInsensitive) == 0) return split;
    return {FileNamePart(backup), kSuffix};
}

QString DatedName(const QString& backup, const QDateTime& when, const QString& format)
{
    const PathAndType name = BaseAndSuffix(backup);
    return DirectoryPart(backup) + name.stem + u'.' + when.toString(format) + name.type;
}

} // namespace

QStringList Generations(const QString& backup)
{
    const QString base = BaseAndSuffix(backup).stem;
    const QRegularExpression dated(
        QStringLiteral("^%1%2%3$")
            .arg(QRegularExpression::escape(base), kGenerationDatePattern, QRegularExpression::escape(kSuffix)),
        QRegularExpression::CaseInsensitiveOption);
    const QDir folder = QFileInfo(backup).dir();
    QStringList found;
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden))
        if (dated.match(name).hasMatch()) found << name;
    // Fixed-width dates: the order of what follows the base name is the order of the backups.
    std::sort(found.begin(), found.end(),
              [&base](const QString& a, const QString& b) { return a.mid(base.size()) < b.mid(base.size()); });
    for (QString& name : found) name = folder.filePath(name);
    return found;
}

std::optional<QString> KeepAsGeneration(const QString& backup)
{
    const QFileInfo current(backup);
    if (!current.exists()) return std::nullopt;
    const QDateTime written = current.lastModified();
    // Two backups in one minute: the second's name carries its seconds, and so on.
    QString dated;
    for (const QString& format : {QStringLiteral("yyyy-MM-ddTHHmm"), QStringLiteral("yyyy-MM-ddTHHmmss"),
                                  QStringLiteral("yyyy-MM-ddTHHmmsszzz")}) {
        dated = DatedName(backup, written, format);
        if (!ExistsIgnoringCase(dated)) return MoveReplacing(backup, dated);
    }
    return AlreadyExistsText(dated);
}

std::optional<QString> PruneGenerations(const QString& backup, int keep)
{
    const QStringList generations = Generations(backup);
    for (qsizetype i = 0; i < generations.size() - keep; ++i) {
        QFile file(generations[i]);
        if (!file.remove()) return QStringLiteral("%1: %2").arg(generations[i], file.errorString());
    }
    return std::nullopt;
}
