#pragma once

#include <QString>

// A text kept in a record on one line: its lines joined by "; " (by a space after a
// colon), and cut to `length` characters, the last an ellipsis.
QString OneLineText(const QString& text, qsizetype length);
