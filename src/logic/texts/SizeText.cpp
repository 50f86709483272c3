/*
 * Turns a byte count into text by trying ever larger binary units until the value, held in whole
 * tenths, falls below 1024.
 */
#include "texts/SizeText.h"

#include <iterator>

QString SizeText(qint64 bytes, Rounding rounding)
{
    static const char* const kUnits[] = {"KiB", "MiB", "GiB", "TiB", "PiB"};
    if (bytes < 1024) return QStringLiteral("%1 bytes").arg(bytes);
    qint64 unit = 1024;
    for (const char* name : kUnits) {
        // Tenths of the unit, without the overflow of bytes * 10.
        const qint64 rest = bytes % unit * 10;
        qint64 tenths = bytes / unit * 10 + rest / unit;
        if (rounding == Rounding::Up && rest % unit != 0) ++tenths;
        // Rounded up, 1048575 bytes make 10240 tenths of a KiB, so the loop goes on and gives 1,0
        // MiB.
        if (tenths < 10240 || name == kUnits[std::size(kUnits) - 1])
            return QStringLiteral("%1,%2 %3").arg(tenths / 10).arg(tenths % 10).arg(QLatin1StringView(name));
        unit *= 1024;
    }
    return {}; // the last unit always returns
}
