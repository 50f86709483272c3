// The integer text conversion: any text either converts or raises EConvertError with
// the text in its message; a decimal answer prints back as the same number.
#include "Exception.h"
#include "FuzzText.h"
#include "IntegerText.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = FuzzText(data, size);
    try {
        const int32_t value = StrToInt(text);
        // A plain decimal text must give the number it spells.
        bool plain = !text.isEmpty();
        for (QChar c : text) plain = plain && (c.isDigit() && c.unicode() < 128);
        if (plain) {
            bool ok = false;
            const qlonglong expected = text.toLongLong(&ok);
            if (ok && expected != value) std::abort();
        }
    } catch (const EConvertError& error) {
        if (error.Message() != QStringLiteral("'%1' is not a valid integer value").arg(text)) std::abort();
    }
    return 0;
}
