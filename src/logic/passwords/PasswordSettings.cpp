#include "PasswordSettings.h"

#include "LogicTexts.h"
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
    const OwnerOnlyRead file = ReadOwnerOnlyFile(path_);
    switch (file.status) {
    case OwnerOnlyRead::Read:
        if (auto password = FindPassword(QString::fromUtf8(file.content), account)) return {*password, {}};
        return {{}, NoPasswordText(account, path_) + SetPasswordHint(kToolName, account)};
    case OwnerOnlyRead::Missing:
        return {{}, NoPasswordFileText(account, path_) + SetPasswordHint(kToolName, account)};
    case OwnerOnlyRead::OpenToOthers:
        return {
            {},
            OpenToOthersText(path_, QStringLiteral("por isso não foi lido, e a conta %1 fica sem senha").arg(account))};
    case OwnerOnlyRead::Unreadable:
        break;
    }
    return {{}, UnreadablePasswordFileText(path_, file.reason, account)};
}
