#include "names/GenerationNames.h"

#include "names/PathTexts.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace {

const QString kSuffix = QStringLiteral(".FBK");
// The date a dated name adds after its backup's base name and a dot, then the seconds
// and the milliseconds when an earlier generation had the minute already.
const QString kDatePattern = QStringLiteral("\\d{4}-\\d{2}-\\d{2}T\\d{4}(?:\\d{2}(?:\\d{3})?)?");

// "KORV2021" and ".FBK" of ".../KORV2021.FBK", or "korv2021" and ".fbk" as the folder
// spells it; a name without ".FBK" is all base.
PathAndType BaseAndSuffix(const QString& backup)
{
    const PathAndType split = SplitFileType(FileNamePart(backup));
    if (split.type.compare(kSuffix, Qt::CaseInsensitive) == 0) return split;
    return {FileNamePart(backup), kSuffix};
}

const QString kFailedMark = QStringLiteral("FALHOU-");

// The names among `names` that are the base name of `backup`, a dot, `mark`, a date
// and ".FBK", ignoring case, oldest first.
QStringList DatedAmong(const QString& backup, const QString& mark, const QStringList& names)
{
    const QString base = BaseAndSuffix(backup).stem + u'.' + mark;
    const QRegularExpression dated(
        QStringLiteral("^%1%2%3$")
            .arg(QRegularExpression::escape(base), kDatePattern, QRegularExpression::escape(kSuffix)),
        QRegularExpression::CaseInsensitiveOption);
    QStringList found;
    for (const QString& name : names)
        if (dated.match(name).hasMatch()) found << name;
    // Fixed-width dates: the order of what follows the base name is the order of the backups.
    std::sort(found.begin(), found.end(),
              [&base](const QString& a, const QString& b) { return a.mid(base.size()) < b.mid(base.size()); });
    return found;
}

const QRegularExpression& DatedForm()
{
    static const QRegularExpression dated(QStringLiteral("^(.+)\\.(%1)(\\.[Ff][Bb][Kk])$").arg(kDatePattern));
    return dated;
}

} // namespace

QString GenerationName(const QString& backup, const QDateTime& when, const QString& format)
{
    const PathAndType name = BaseAndSuffix(backup);
    return DirectoryPart(backup) + name.stem + u'.' + when.toString(format) + name.type;
}

const QStringList& GenerationDateFormats()
{
    static const QStringList formats{QStringLiteral("yyyy-MM-ddTHHmm"), QStringLiteral("yyyy-MM-ddTHHmmss"),
                                     QStringLiteral("yyyy-MM-ddTHHmmsszzz")};
    return formats;
}

bool IsGenerationDate(const QString& text)
{
    static const QRegularExpression whole(QRegularExpression::anchoredPattern(kDatePattern));
    return whole.match(text).hasMatch();
}

QStringList GenerationsAmong(const QString& backup, const QStringList& names)
{
    return DatedAmong(backup, QString(), names);
}

QString FailedBackupName(const QString& backup, const QDateTime& written)
{
    const PathAndType name = BaseAndSuffix(backup);
    return DirectoryPart(backup) + name.stem + u'.' + kFailedMark + written.toString(GenerationDateFormats().first()) +
           name.type;
}

QStringList FailedBackupsAmong(const QString& backup, const QStringList& names)
{
    return DatedAmong(backup, kFailedMark, names);
}

std::optional<QDateTime> GenerationDate(const QString& path)
{
    const QRegularExpressionMatch match = DatedForm().match(FileNamePart(path));
    if (!match.hasMatch()) return std::nullopt;
    const QString date = match.captured(2);
    for (const QString& format : GenerationDateFormats())
        if (const QDateTime when = QDateTime::fromString(date, format); when.isValid()) return when;
    return std::nullopt;
}

std::optional<QString> GenerationOf(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    const QRegularExpressionMatch match = DatedForm().match(name);
    if (!match.hasMatch()) return std::nullopt;
    return path.left(path.size() - name.size()) + match.captured(1) + match.captured(3);
}

std::optional<QString> FailedBackupOf(const QString& path)
{
    static const QRegularExpression failed(
        QStringLiteral("^(.+)\\.%1%2(\\.[Ff][Bb][Kk])$").arg(kFailedMark, kDatePattern),
        QRegularExpression::CaseInsensitiveOption);
    const QString name = QFileInfo(path).fileName();
    const QRegularExpressionMatch match = failed.match(name);
    if (!match.hasMatch()) return std::nullopt;
    return path.left(path.size() - name.size()) + match.captured(1) + match.captured(2);
}
