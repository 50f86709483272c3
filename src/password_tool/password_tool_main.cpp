// utilitario-backup-senha: sets or removes the password of a Firebird login account
// in the password settings of the backup utility; --help tells how it is called.

#include "CommandLine.h"
#include "CommandLineTexts.h"
#include "Exception.h"
#include "PasswordToolTexts.h"
#include "passwords/PasswordSettings.h"
#include "texts/LogicTexts.h"
#include "texts/Utf8CharacterType.h"

#include <QCommandLineParser>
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

QString Usage()
{
    QStringList lines;
    for (const PasswordSubcommand& subcommand : kPasswordSubcommands) lines << SubcommandUsageLine(subcommand);
    return UsageText(lines);
}

int BadUsage(const QString& problem = {})
{
    Print(stderr, problem.isEmpty() ? Usage() : problem + u'\n' + Usage());
    return kUsage;
}

const PasswordSubcommand* SubcommandNamed(const QString& word)
{
    for (const PasswordSubcommand& subcommand : kPasswordSubcommands)
        if (word == QLatin1StringView(subcommand.word)) return &subcommand;
    return nullptr;
}

// The whole help, or a subcommand's.
QString Help(const PasswordSubcommand* subcommand, const QList<QCommandLineOption>& options)
{
    if (!subcommand)
        return HelpText(Usage(), PasswordToolDescription(PasswordSettings::DefaultPath()), OptionLines(options),
                        kPasswordHelpClosing);
    return HelpText(UsageText({SubcommandUsageLine(*subcommand)}), subcommand->help, OptionLines(options),
                    kPasswordHelpClosing);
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
        line = ReadLineWithoutEcho(PasswordPrompt(account));
    else
        std::getline(std::cin, line);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return QString::fromLocal8Bit(line.data(), qsizetype(line.size()));
}

// Makes the change and gives its line for the user; raises Exception with why nothing
// was changed.
QString Change(const PasswordSettings& settings, PasswordCommand command, const QString& account)
{
    switch (command) {
    case PasswordCommand::Remove:
        settings.Remove(account);
        return PasswordRemovedText(account, settings.Path());
    case PasswordCommand::Set:
        break;
    }
    // Nobody types a password that the file would refuse.
    settings.RequireChangeable();
    settings.Set(account, ReadPassword(account));
    return PasswordSetText(account, settings.Path());
}

} // namespace

int main(int argc, char** argv)
{
    UseUtf8CharacterType();
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);

    // The subcommands take no options of their own: one parse serves them all.
    const QCommandLineOption& help = HelpOption();
    const QCommandLineOption& version = VersionOption();
    QCommandLineParser parser;
    parser.addOptions({help, version});
    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        // Else a value given to --help or --version, which take none.
        return BadUsage(unknown.isEmpty() ? QString() : UnknownOptionText(TypedOption(arguments, unknown[0])));
    }
    const QStringList words = parser.positionalArguments();
    const PasswordSubcommand* subcommand = SubcommandNamed(words.value(0));
    if (parser.isSet(help)) {
        Print(stdout, Help(subcommand, {help, version}));
        return kDone;
    }
    if (parser.isSet(version)) {
        Print(stdout, VersionLine(kPasswordToolName));
        return kDone;
    }
    if (words.size() != 2 || !subcommand) return BadUsage();
    const std::optional<QString> account = PasswordSettings::AccountName(words[1]);
    if (!account) {
        Print(stderr, InvalidAccountText(words[1]));
        return kUsage;
    }

    try {
        Print(stdout, Change(PasswordSettings(), subcommand->command, *account));
    } catch (const Exception& failure) {
        return Fail(failure.Message());
    }
    return kDone;
}
