#pragma once

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>

// The fuzzer's bytes as a text, the way a user's text could reach the code: UTF-8
// with whatever invalid sequences the bytes hold.
inline QString FuzzText(const uint8_t* data, size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
}

// Splits the bytes into texts at each NUL.
inline QStringList FuzzTexts(const uint8_t* data, size_t size) { return FuzzText(data, size).split(QChar(u'\0')); }
