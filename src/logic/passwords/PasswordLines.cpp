/*
 * Finds, sets and removes the password of an account in a text held in memory. A change splits the
 * text into lines, copies those of other accounts untouched and joins the result, with IsLineOf
 * alone deciding whose a line is.
 */
#include "passwords/PasswordLines.h"

#include <QStringList>

namespace {

QStringList SplitLines(const QString& text)
{
    QStringList lines = text.split(u'\n');
    // Text that ends in a line feed splits into one empty piece too many. Empty text gives a
    // single empty piece, so last() has an element to look at and the list ends up empty.
    if (lines.last().isEmpty()) lines.removeLast();
    return lines;
}

QString JoinLines(const QStringList& lines) { return lines.isEmpty() ? QString() : lines.join(u'\n') + u'\n'; }

bool IsLineOf(const QString& line, const QString& account)
{
    // The '=' must follow at once, so "KORV" does not match "KORV2=x"; the size test keeps the
    // index within the line.
    return !line.startsWith(u'#') && line.startsWith(account) && line.size() > account.size() &&
           line[account.size()] == u'=';
}

} // namespace

std::optional<QString> FindPassword(const QString& text, const QString& account)
{
    for (const QString& line : SplitLines(text)) {
        if (!IsLineOf(line, account)) continue;
        QString password = line.mid(account.size() + 1);
        if (password.endsWith(u'\r')) password.chop(1);
        return password;
    }
    return std::nullopt;
}

QString WithPassword(const QString& text, const QString& account, const QString& password)
{
    const QString entry = account + u'=' + password;
    QStringList lines;
    bool replaced = false;
    for (const QString& line : SplitLines(text)) {
        if (!IsLineOf(line, account)) {
            lines << line;
        } else if (!replaced) {
            lines << entry;
            replaced = true;
        }
    }
    if (!replaced) lines << entry;
    return JoinLines(lines);
}

QString WithoutAccount(const QString& text, const QString& account)
{
    QStringList lines;
    for (const QString& line : SplitLines(text))
        if (!IsLineOf(line, account)) lines << line;
    return JoinLines(lines);
}
