#include "GenerationNames.h"

#include <QFileInfo>
#include <QRegularExpression>

const QString kGenerationDatePattern = QStringLiteral("\\.\\d{4}-\\d{2}-\\d{2}T\\d{4}(?:\\d{2}(?:\\d{3})?)?");

std::optional<QString> GenerationOf(const QString& path)
{
    static const QRegularExpression dated(
        QStringLiteral("^(.+)%1(\\.[Ff][Bb][Kk])$").arg(kGenerationDatePattern));
    const QString name = QFileInfo(path).fileName();
    const QRegularExpressionMatch match = dated.match(name);
    if (!match.hasMatch()) return std::nullopt;
    return path.left(path.size() - name.size()) + match.captured(1) + match.captured(2);
}
