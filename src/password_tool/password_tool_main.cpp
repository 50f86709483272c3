// utilitario-backup-senha: sets or removes the password of a Firebird login account
// in the password settings of the backup utility.
//
//   utilitario-backup-senha definir CONTA   reads the password from standard input
//   utilitario-backup-senha remover CONTA

#include "LogicTexts.h"
#include "OwnerOnlyFile.h"
#include "PasswordLines.h"
#include "PasswordSettings.h"
#include "Utf8CharacterType.h"

#include <QString>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

enum ExitCode { kDone = 0, kFailed = 1, kUsage = 2 };

void Print(std::FILE* stream, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fputc('\n', stream);
}

int Fail(const QString& text)
{
    Print(stderr, text);
    return kFailed;
}

int Usage()
{
    Print(stderr, QStringLiteral("Uso: %1 definir CONTA   (lê a senha da entrada padrão)\n"
                                 "     %1 remover CONTA")
                      .arg(QLatin1StringView(PasswordSettings::kToolName)));
    return kUsage;
}

// Firebird keeps user names in upper case; the table of databases names them so.
QString AccountName(const char* argument)
{
    QString account = QString::fromLocal8Bit(argument);
    for (QChar& c : account)
        if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - u'a' + u'A');
    return account;
}

bool IsValidAccount(const QString& account)
{
    if (account.isEmpty() || account.startsWith(u'#')) return false;
    for (QChar c : account)
        if (c == u'=' || c.isSpace() || c.category() == QChar::Other_Control) return false;
    return true;
}

// The terminal's settings while echo is off, given back however the command ends.
termios savedTerminal;

void RestoreTerminal(int signal)
{
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedTerminal);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

std::string ReadLineWithoutEcho(const QString& prompt)
{
    if (tcgetattr(STDIN_FILENO, &savedTerminal) != 0) return {};
    termios quiet = savedTerminal;
    quiet.c_lflag &= ~tcflag_t(ECHO);
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) std::signal(signal, RestoreTerminal);
    // Echo goes off before the prompt shows, so nothing typed after it is echoed or discarded.
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    std::fputs(prompt.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
    std::string line;
    std::getline(std::cin, line);
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedTerminal);
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) std::signal(signal, SIG_DFL);
    std::fputc('\n', stderr);
    return line;
}

QString ReadPassword(const QString& account)
{
    std::string line;
    if (isatty(STDIN_FILENO))
        line = ReadLineWithoutEcho(QStringLiteral("Senha da conta %1: ").arg(account));
    else
        std::getline(std::cin, line);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return QString::fromLocal8Bit(line.data(), qsizetype(line.size()));
}

int Save(const QString& path, const QString& text, const QString& done)
{
    if (auto failure = WriteOwnerOnlyFile(path, text.toUtf8()))
        return Fail(QStringLiteral("Não foi possível gravar o arquivo de senhas: %1").arg(*failure));
    Print(stdout, done);
    return kDone;
}

} // namespace

int main(int argc, char** argv)
{
    UseUtf8CharacterType();
    if (argc != 3) return Usage();
    const std::string command = argv[1];
    if (command != "definir" && command != "remover") return Usage();
    const QString account = AccountName(argv[2]);
    if (!IsValidAccount(account)) {
        Print(stderr, QStringLiteral("Nome de conta inválido: %1").arg(QString::fromLocal8Bit(argv[2])));
        return kUsage;
    }

    const QString path = PasswordSettings::DefaultPath();
    const OwnerOnlyRead file = ReadOwnerOnlyFile(path);
    switch (file.status) {
    case OwnerOnlyRead::Read:
    case OwnerOnlyRead::Missing:
        break;
    case OwnerOnlyRead::OpenToOthers:
        return Fail(OpenToOthersText(path, QStringLiteral("nada foi alterado")));
    case OwnerOnlyRead::Unreadable:
        return Fail(QStringLiteral("Não foi possível ler o arquivo de senhas %1 (%2); nada foi alterado.")
                        .arg(path, file.reason));
    }
    const QString text = QString::fromUtf8(file.content);

    if (command == "remover") {
        if (!FindPassword(text, account))
            return Fail(QStringLiteral("Não há senha para a conta %1 em %2.").arg(account, path));
        return Save(path, WithoutAccount(text, account),
                    QStringLiteral("Senha da conta %1 removida de %2.").arg(account, path));
    }

    const QString password = ReadPassword(account);
    if (password.isEmpty()) return Fail(QStringLiteral("Nenhuma senha informada; nada foi alterado."));
    return Save(path, WithPassword(text, account, password),
                QStringLiteral("Senha da conta %1 gravada em %2.").arg(account, path));
}
