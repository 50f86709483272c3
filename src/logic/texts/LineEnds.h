#pragma once

#include <QString>

// The logic writes its texts with the original's line breaks ("\r\n", or "\r" alone);
// a front end turns them into its own when it prints, through one of these.

// Each break as one '\n', for a box or a terminal.
inline QString WithNewlines(const QString& text)
{
    QString lines = text;
    return lines.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
}

// Every run of breaks as one space, for a one-line report.
inline QString OnOneLine(const QString& text)
{
    QString line;
    line.reserve(text.size());
    bool afterBreak = false;
    for (const QChar c : text) {
        const bool isBreak = c == u'\r' || c == u'\n';
        if (!isBreak)
            line += c;
        else if (!afterBreak)
            line += u' ';
        afterBreak = isBreak;
    }
    return line;
}
