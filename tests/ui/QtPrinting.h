#pragma once

#include <QString>
#include <QStringList>

#include <ostream>

// Readable QString values in the tests' failure messages.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QStringList& lines, std::ostream* out)
{
    *out << "{\"" << lines.join(QStringLiteral("\", \"")).toStdString() << "\"}";
}
