#pragma once

#include "passwords/PasswordSettings.h"

#include <QString>
#include <QStringList>

// The password command's texts; the refusals of the password file are the settings'
// own (LogicTexts.h).

inline const QString kPasswordToolName = QLatin1StringView(PasswordSettings::kToolName);

// The subcommands, in the order of the usage; each takes the account's name.
enum class PasswordCommand { Set, Remove };
struct PasswordSubcommand {
    PasswordCommand command;
    const char* word;
    QString note; // after the usage's line
    QString help;
};
inline const PasswordSubcommand kPasswordSubcommands[] = {
    {PasswordCommand::Set, "definir", QStringLiteral("(lê a senha da entrada padrão)"),
     QStringLiteral("Lê a senha da entrada padrão, sem eco num terminal, e a grava para a conta.")},
    {PasswordCommand::Remove, "remover", {}, QStringLiteral("Remove a senha da conta.")},
};

inline QString SubcommandUsageLine(const PasswordSubcommand& subcommand)
{
    const QString line = QStringLiteral("%1 %2 CONTA").arg(kPasswordToolName, QLatin1StringView(subcommand.word));
    return subcommand.note.isEmpty() ? line : line + QStringLiteral("   ") + subcommand.note;
}

// The help's own parts: what the command does, and its exit statuses after its options.
inline QString PasswordToolDescription(const QString& file)
{
    return QStringLiteral("Guarda as senhas das contas do Firebird que o Utilitário de Restore/Backup\n"
                          "usa, no arquivo %1, legível só pelo dono.")
        .arg(file);
}
inline const QString kPasswordHelpClosing = QStringLiteral("Saída: 0 sucesso; 1 falha ao gravar; 2 uso incorreto.\n"
                                                           "Mais detalhes: man utilitario-backup-senha");

inline QString UnknownOptionText(const QString& option) { return QStringLiteral("Opção desconhecida: %1").arg(option); }
inline QString InvalidAccountText(const QString& typed)
{
    return QStringLiteral("Nome de conta inválido: %1").arg(typed);
}
inline QString PasswordPrompt(const QString& account) { return QStringLiteral("Senha da conta %1: ").arg(account); }
inline QString PasswordSetText(const QString& account, const QString& file)
{
    return QStringLiteral("Senha da conta %1 gravada em %2.").arg(account, file);
}
inline QString PasswordRemovedText(const QString& account, const QString& file)
{
    return QStringLiteral("Senha da conta %1 removida de %2.").arg(account, file);
}
