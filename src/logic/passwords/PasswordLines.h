#pragma once

#include <QString>

#include <optional>

// The text of the password settings: one "ACCOUNT=password" line per account. The
// account is the text before the first '=', compared exactly; the password is the
// rest of the line (a final carriage return left by a Windows editor is dropped).
// Empty lines, lines without '=' and lines beginning with '#' are no entries and
// are kept as they are when the text is changed.

// The password of the first line of `account`.
std::optional<QString> FindPassword(const QString& text, const QString& account);

// The text with `account` holding `password`: its first line replaced (later lines
// of the account dropped), or a new line at the end.
QString WithPassword(const QString& text, const QString& account, const QString& password);

// The text without any line of `account`.
QString WithoutAccount(const QString& text, const QString& account);
