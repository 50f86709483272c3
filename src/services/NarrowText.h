#pragma once

#include <QByteArray>
#include <QString>

// Texts exchanged with the Firebird server travel in the locale's narrow
// character set (nl_langinfo(CODESET)); a character that set lacks goes as '?'.
QByteArray ToNarrow(const QString& text);
QString FromNarrow(const char* bytes, qsizetype size);
