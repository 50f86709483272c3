#include "copies/CopyDestination.h"

#include "Exception.h"
#include "copies/FolderDestination.h"
#include "copies/RcloneDestination.h"
#include "texts/LogicTexts.h"

#include <QDir>
#include <QRegularExpression>

std::variant<DestinationPlace, QString> ParseDestination(const QString& text)
{
    // A remote is "name:path", its name before any '/'; anything else is a folder.
    const qsizetype colon = text.indexOf(u':');
    const qsizetype slash = text.indexOf(u'/');
    if (colon < 0 || (slash >= 0 && slash < colon)) {
        if (text.trimmed().isEmpty()) return BadRemoteNameText(text);
        return FolderPlace{QDir::cleanPath(QDir::current().absoluteFilePath(text))};
    }
    const QString name = text.left(colon);
    // ":sftp,host=...:" and "remoto,user=...,pass=...:" describe the remote, secrets and
    // all, on the command line: only a remote that the configuration names is taken.
    if (name.isEmpty() || name.contains(u',')) return OnTheFlyRemoteText(text);
    static const QRegularExpression configName(QStringLiteral("^[\\w.+@][\\w.+@ -]*$"));
    if (!configName.match(name).hasMatch()) return BadRemoteNameText(text);
    return RemotePlace{name, text.mid(colon + 1)};
}

std::unique_ptr<CopyDestination> OpenDestination(const QString& text, std::function<bool()> stopWanted)
{
    auto place = ParseDestination(text);
    if (const QString* problem = std::get_if<QString>(&place)) throw Exception(*problem);
    const DestinationPlace& where = std::get<DestinationPlace>(place);
    if (const FolderPlace* folder = std::get_if<FolderPlace>(&where))
        return std::make_unique<FolderDestination>(folder->folder);
    return std::make_unique<RcloneDestination>(std::get<RemotePlace>(where), std::move(stopWanted));
}
