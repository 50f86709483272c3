#pragma once

#include <QString>

#include <optional>

// The port of the server on localhost as the user typed it: a whole number from 1 to
// 65535, in the form the run converts it (StrToInt); nothing for any other text.
std::optional<int> ParsePort(const QString& typed);
