#pragma once

#include <QString>
#include <QStringList>

// What both commands' usage and help say alike; each command adds its own lines.

inline QString UsageText(const QStringList& lines) { return QStringLiteral("Uso: ") + lines.join(u"\n     "); }

inline const QString kHelpOptionText = QStringLiteral("Mostra esta ajuda e sai.");
inline const QString kVersionOptionText = QStringLiteral("Mostra a versão e sai.");

// The help: the usage, what the command or subcommand does (none: left out), its
// options, then `closing` (the exit statuses and where the manual is).
inline QString HelpText(const QString& usage, const QString& about, const QString& options, const QString& closing)
{
    return usage + QStringLiteral("\n\n") + (about.isEmpty() ? QString() : about + QStringLiteral("\n\n")) +
           QStringLiteral("Opções:\n") + options + QStringLiteral("\n\n") + closing;
}
