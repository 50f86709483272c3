#include "NarrowText.h"

#include <QList>

#include <iconv.h>
#include <langinfo.h>

#include <algorithm>
#include <cerrno>

namespace {

// Converts with iconv, putting `replacement` for each input unit that the target lacks
// or that is not valid in the source, so that no text is ever dropped silently.
QByteArray Convert(const char* to, const char* from, const char* input, size_t size, size_t unit,
                   const QByteArray& replacement)
{
    QByteArray out;
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        // An unknown character set: keep the bytes as they are.
        return QByteArray(input, static_cast<qsizetype>(size));
    }
    char* in = const_cast<char*>(input);
    size_t inLeft = size;
    char buffer[1024];
    while (inLeft > 0) {
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        const size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, static_cast<qsizetype>(sizeof buffer - outLeft));
        if (rc != static_cast<size_t>(-1)) break;
        if (errno == E2BIG) continue;
        // EILSEQ or EINVAL: one unit cannot be converted.
        out.append(replacement);
        const size_t skip = std::min(unit, inLeft);
        in += skip;
        inLeft -= skip;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    char* outPtr = buffer;
    size_t outLeft = sizeof buffer;
    iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
    out.append(buffer, static_cast<qsizetype>(sizeof buffer - outLeft));
    iconv_close(cd);
    return out;
}

const char* Codeset() { return nl_langinfo(CODESET); }

bool IsAscii(const char* bytes, qsizetype size)
{
    for (qsizetype i = 0; i < size; ++i)
        if (static_cast<unsigned char>(bytes[i]) >= 0x80) return false;
    return true;
}

#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
constexpr const char* kUcs4 = "UTF-32LE";
#else
constexpr const char* kUcs4 = "UTF-32BE";
#endif

} // namespace

QByteArray ToNarrow(const QString& text)
{
    // Every narrow character set in use agrees with ASCII, which needs no conversion.
    bool ascii = true;
    for (QChar c : text)
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii) return text.toLatin1();
    // UTF-32 input makes one unconvertible character one skipped unit.
    const QList<uint> ucs4 = text.toUcs4();
    return Convert(Codeset(), kUcs4, reinterpret_cast<const char*>(ucs4.constData()),
                   static_cast<size_t>(ucs4.size()) * 4, 4, "?");
}

QString FromNarrow(const char* bytes, qsizetype size)
{
    if (IsAscii(bytes, size)) return QString::fromLatin1(bytes, size);
    const QByteArray utf8 = Convert("UTF-8", Codeset(), bytes, static_cast<size_t>(size), 1, "?");
    return QString::fromUtf8(utf8);
}
