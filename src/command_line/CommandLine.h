#pragma once

#include <QCommandLineOption>
#include <QList>
#include <QString>
#include <QStringList>

// The options' part of a command's help: one option a line, "  -h, --help  text", its
// text wrapped under its column.
QString OptionLines(const QList<QCommandLineOption>& options);

// The option that QCommandLineParser reports as unknown by `name`, as the user typed it:
// "--name" for a long one, the whole word for letters after a single dash.
QString TypedOption(const QStringList& arguments, const QString& name);

// -h/--help and --version, which every command and subcommand takes.
const QCommandLineOption& HelpOption();
const QCommandLineOption& VersionOption();

// "NAME 1.0": the command's name and the version of the program it belongs to.
QString VersionLine(const QString& command);
