#pragma once

#include <QString>
#include <cstdint>

// Reads a signed 32-bit integer as the technician types it: leading blanks, an
// optional sign and decimal digits, or up to 32 bits of hexadecimal digits behind
// "$", "x" or "0x". Anything else raises EConvertError with
// "'<text>' is not a valid integer value".
int32_t StrToInt(const QString& text);
