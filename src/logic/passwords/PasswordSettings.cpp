#include "passwords/PasswordSettings.h"

#include "Exception.h"
#include "names/UpperCaseAToZ.h"
#include "passwords/OwnerOnlyFile.h"
#include "passwords/PasswordLines.h"
#include "texts/LogicTexts.h"

#include <QDir>

QString PasswordSettings::DefaultPath()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    // The base-directory rules say a relative value is to be ignored.
    if (base.isEmpty() || QDir::isRelativePath(base)) base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/utilitario-backup/senhas");
}

std::optional<QString> PasswordSettings::AccountName(const QString& typed)
{
    // A '#' begins a comment line, and the first '=' ends the account's name.
    if (typed.isEmpty() || typed.startsWith(u'#')) return std::nullopt;
    for (QChar c : typed)
        if (c == u'=' || c.isSpace() || c.category() == QChar::Other_Control) return std::nullopt;
    return UpperCaseAToZ(typed);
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
        return {{}, OpenToOthersText(path_, NotReadConsequence(account))};
    case OwnerOnlyRead::Unreadable:
        break;
    }
    return {{}, UnreadablePasswordFileText(path_, file.reason, account)};
}

std::optional<QString> PasswordSettings::ReadForChange(QString& text) const
{
    const OwnerOnlyRead file = ReadOwnerOnlyFile(path_);
    switch (file.status) {
    case OwnerOnlyRead::Read:
    case OwnerOnlyRead::Missing:
        text = QString::fromUtf8(file.content);
        return std::nullopt;
    case OwnerOnlyRead::OpenToOthers:
        return OpenToOthersText(path_, kNothingChangedConsequence);
    case OwnerOnlyRead::Unreadable:
        break;
    }
    return UnreadableForChangeText(path_, file.reason);
}

std::optional<QString> PasswordSettings::Write(const QString& text) const
{
    try {
        WriteOwnerOnlyFile(path_, text.toUtf8());
    } catch (const Exception& failure) {
        return PasswordFileNotWrittenText(failure.Message());
    }
    return std::nullopt;
}

std::optional<QString> PasswordSettings::ChangeRefused() const
{
    QString text;
    return ReadForChange(text);
}

std::optional<QString> PasswordSettings::Set(const QString& account, const QString& password) const
{
    QString text;
    if (auto refused = ReadForChange(text)) return refused;
    // An empty password would read back as none.
    if (password.isEmpty()) return kNoPasswordGiven;
    return Write(WithPassword(text, account, password));
}

std::optional<QString> PasswordSettings::Remove(const QString& account) const
{
    QString text;
    if (auto refused = ReadForChange(text)) return refused;
    if (!FindPassword(text, account)) return NoPasswordToRemoveText(account, path_);
    return Write(WithoutAccount(text, account));
}
