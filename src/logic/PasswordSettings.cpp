/*
 * Finds the password of one account in a file that is read only when its owner alone may access
 * it, and words each other outcome as a message for the user. Find asks for the file again at each
 * call and keeps nothing between calls. DefaultPath supplies a per-user location and falls back to
 * .config in the home folder.
 */
#include "PasswordSettings.h"

#include "OwnerOnlyFile.h"
#include "PasswordLines.h"

#include <QDir>

QString PasswordSettings::DefaultPath()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    // The base-directory rules say a relative value is to be ignored.
    if (base.isEmpty() || QDir::isRelativePath(base)) base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/utilitario-backup/senhas");
}

PasswordSettings::Lookup PasswordSettings::Find(const QString& account) const
{
    const QString hint = QStringLiteral("\nDefina-a com: %1 definir %2").arg(QLatin1StringView(kToolName), account);
    const OwnerOnlyRead file = ReadOwnerOnlyFile(path_);
    switch (file.status) {
    case OwnerOnlyRead::Read:
        // A password comes back with an empty message. An account absent from a readable file gets
        // the message with the hint instead.
        if (auto password = FindPassword(QString::fromUtf8(file.content), account)) return {*password, {}};
        return {{},
                QStringLiteral("Não há senha para a conta %1 no arquivo de senhas %2.").arg(account, path_) + hint};
    case OwnerOnlyRead::Missing:
        return {{}, QStringLiteral("Não há senha para a conta %1: o arquivo de senhas %2 não existe.")
                            .arg(account, path_) + hint};
    case OwnerOnlyRead::OpenToOthers:
        return {{},
                QStringLiteral("O arquivo de senhas %1 pode ser acessado por outros usuários e por isso não "
                               "foi lido; a conta %2 fica sem senha.\nRestrinja o acesso ao dono com: chmod 600 %1")
                    .arg(path_, account)};
    case OwnerOnlyRead::Unreadable:
        // Leaves the switch for the last return, which also puts in the reason that the reader
        // gave.
        break;
    }
    return {{}, QStringLiteral("Não foi possível ler o arquivo de senhas %1 (%2); a conta %3 fica sem senha.")
                    .arg(path_, file.reason, account)};
}
