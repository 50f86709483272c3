/*
 * Lays out the options part of a command's help, supplies the shared help and version options, and
 * finds how the user spelled an option. OptionLines measures and prints with the same Names text,
 * so the column it works out fits what it writes. HelpOption and VersionOption each hand out one
 * object, built on the first call and kept until the program ends.
 */
#include "CommandLine.h"

#include "CommandLineTexts.h"

namespace {

constexpr qsizetype kWidth = 80;

QString Names(const QCommandLineOption& option)
{
    QStringList names;
    for (const QString& name : option.names())
        names << (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
    QString text = QStringLiteral("  ") + names.join(QStringLiteral(", "));
    return option.valueName().isEmpty() ? text : text + u' ' + option.valueName();
}

} // namespace

QString OptionLines(const QList<QCommandLineOption>& options)
{
    qsizetype column = 0;
    // The widest name part plus two spaces sets the column for all: with "  -h, --help" (12
    // characters) as the widest, every description starts after 14.
    for (const QCommandLineOption& option : options) column = std::max(column, Names(option).size() + 2);
    QStringList lines;
    for (const QCommandLineOption& option : options) {
        QString line = Names(option).leftJustified(column);
        for (const QString& word : option.description().split(u' ')) {
            // Only a line longer than the column already holds a word. A first word too wide for
            // the line therefore stays beside its option, with no empty line above it.
            if (line.size() > column && line.size() + 1 + word.size() > kWidth) {
                lines << line;
                line = QString(column, u' ');
            } else if (line.size() > column) {
                line += u' ';
            }
            line += word;
        }
        lines << line;
    }
    return lines.join(u'\n');
}

const QCommandLineOption& HelpOption()
{
    static const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, kHelpOptionText);
    return help;
}

const QCommandLineOption& VersionOption()
{
    static const QCommandLineOption version(QStringLiteral("version"), kVersionOptionText);
    return version;
}

QString TypedOption(const QStringList& arguments, const QString& name)
{
    const QString longForm = QStringLiteral("--") + name;
    for (const QString& argument : arguments) {
        // The '=' is part of the test so that "--name=x" matches and the longer "--names" does
        // not.
        if (argument == longForm || argument.startsWith(longForm + u'=')) return longForm;
        // Letters after one dash are short options, each reported alone.
        if (name.size() == 1 && argument.startsWith(u'-') && !argument.startsWith(u"--") && argument.contains(name))
            return argument;
    }
    return longForm;
}

QString VersionLine(const QString& command) { return command + u' ' + QStringLiteral(PROGRAM_VERSION); }
