/*
 * Turns text into a signed 32-bit integer, decimal or hexadecimal, and raises EConvertError
 * quoting the text when it does not fit the form or the range. Leading spaces are skipped, but
 * trailing ones fail as digits.
 */
#include "IntegerText.h"

#include "Exception.h"

namespace {

[[noreturn]] void Fail(const QString& text)
{
    throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
}

int HexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'a' && u <= 'f') return u - 'a' + 10;
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    return -1;
}

} // namespace

int32_t StrToInt(const QString& text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i] == u' ') ++i;

    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }

    int base = 10;
    if (i < n && (text[i] == u'$' || text[i] == u'x' || text[i] == u'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    // Catches empty text, spaces alone, and a sign or prefix with no digit after it.
    if (i == n) Fail(text);

    uint64_t value = 0;
    for (; i < n; ++i) {
        const int digit = HexDigit(text[i]);
        // HexDigit also accepts letters, so the base check is what rejects "12a" as decimal.
        if (digit < 0 || digit >= base) Fail(text);
        value = value * base + digit;
        // Checked at each digit, so value never grows enough to overflow 64 bits.
        if (value > 0xFFFFFFFFull) Fail(text);
    }

    if (base == 16) {
        // Hexadecimal gives the 32 bits as they are: $FFFFFFFF is -1.
        const auto bits = static_cast<int32_t>(static_cast<uint32_t>(value));
        return negative ? static_cast<int32_t>(0u - static_cast<uint32_t>(bits)) : bits;
    }
    if (negative) {
        // The negative range reaches one further: "-2147483648" passes, "2147483648" fails below.
        if (value > 0x80000000ull) Fail(text);
        return static_cast<int32_t>(-static_cast<int64_t>(value));
    }
    if (value > 0x7FFFFFFFull) Fail(text);
    return static_cast<int32_t>(value);
}
