/*
 * Looks up and changes account passwords in one text file, leaving file access to the owner-only
 * functions and line handling to the password-line functions. A lookup turns read failures into a
 * text for the caller, while a change raises them. Each change reads the whole text, edits it in
 * memory and writes it back, with no lock held between the two.
 */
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
    // Blanks and control characters are refused anywhere in the name, so a line break cannot split
    // an entry; "sysdba" passes and becomes "SYSDBA".
    for (QChar c : typed)
        if (c == u'=' || c.isSpace() || c.category() == QChar::Other_Control) return std::nullopt;
    return UpperCaseAToZ(typed);
}

PasswordSettings::Lookup PasswordSettings::Find(const QString& account) const
{
    try {
        const OwnerOnlyRead file = ReadOwnerOnlyFile(path_);
        switch (file.status) {
        case OwnerOnlyRead::Read:
            if (auto password = FindPassword(QString::fromUtf8(file.content), account)) return {*password, {}};
            return {{}, NoPasswordText(account, path_) + SetPasswordHint(kToolName, account)};
        case OwnerOnlyRead::Missing:
            return {{}, NoPasswordFileText(account, path_) + SetPasswordHint(kToolName, account)};
        case OwnerOnlyRead::OpenToOthers:
            // Leaves the switch for the return below, which reports the permissions and no
            // password.
            break;
        }
        return {{}, OpenToOthersText(path_, NotReadConsequence(account))};
    } catch (const Exception& failure) {
        return {{}, UnreadablePasswordFileText(path_, failure.Message(), account)};
    }
}

// A missing file is no refusal: its empty content comes back as empty text, so Set can create the
// file, while Remove finds no entry and raises.
QString PasswordSettings::ReadForChange() const
{
    OwnerOnlyRead file{};
    try {
        file = ReadOwnerOnlyFile(path_);
    } catch (const Exception& failure) {
        RethrowWithMessage(failure, UnreadableForChangeText(path_, failure.Message()));
    }
    if (file.status == OwnerOnlyRead::OpenToOthers)
        throw Exception(OpenToOthersText(path_, kNothingChangedConsequence));
    return QString::fromUtf8(file.content);
}

void PasswordSettings::Write(const QString& text) const
{
    try {
        WriteOwnerOnlyFile(path_, text.toUtf8());
    } catch (const Exception& failure) {
        RethrowWithMessage(failure, PasswordFileNotWrittenText(failure.Message()));
    }
}

// Runs the same read as Set and Remove and drops the text, so it refuses for the same reasons; the
// file can still change before the actual edit.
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
    // Checked first so that removing an absent account raises instead of rewriting the file
    // unchanged.
    if (!FindPassword(text, account)) throw Exception(NoPasswordToRemoveText(account, path_));
    Write(WithoutAccount(text, account));
}
