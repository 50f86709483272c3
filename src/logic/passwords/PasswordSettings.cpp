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

QString PasswordSettings::ReadForChange() const
{
    const OwnerOnlyRead file = ReadOwnerOnlyFile(path_);
    switch (file.status) {
    case OwnerOnlyRead::Read:
    case OwnerOnlyRead::Missing:
        return QString::fromUtf8(file.content);
    case OwnerOnlyRead::OpenToOthers:
        throw Exception(OpenToOthersText(path_, kNothingChangedConsequence));
    case OwnerOnlyRead::Unreadable:
        break;
    }
    throw Exception(UnreadableForChangeText(path_, file.reason));
}

void PasswordSettings::Write(const QString& text) const
{
    try {
        WriteOwnerOnlyFile(path_, text.toUtf8());
    } catch (const Exception& failure) {
        RethrowWithMessage(failure, PasswordFileNotWrittenText(failure.Message()));
    }
}

void PasswordSettings::RequireChangeable() const { ReadForChange(); }

void PasswordSettings::Set(const QString& account, const QString& password) const
{
    const QString text = ReadForChange();
    // An empty password would read back as none.
    if (password.isEmpty()) throw Exception(kNoPasswordGiven);
    Write(WithPassword(text, account, password));
}

void PasswordSettings::Remove(const QString& account) const
{
    const QString text = ReadForChange();
    if (!FindPassword(text, account)) throw Exception(NoPasswordToRemoveText(account, path_));
    Write(WithoutAccount(text, account));
}
