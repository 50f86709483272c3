#pragma once

#include <QString>

#include <optional>

// The port of the server on localhost as the user typed it, in the window's field, the
// command's option or its settings file: a whole number from 1 to 65535 as Delphi reads
// one (StrToInt, hexadecimal included); nothing for any other text. Each front end reads
// its text here once, and the run has the number.
std::optional<int> ParsePort(const QString& typed);
