#include "QueryAnswer.h"

#include "FbApi.h"

QueryAnswer ReadQueryAnswer(const char* buffer, qsizetype size)
{
    if (size < 1) return {QueryAnswer::Malformed, {}};
    const auto first = static_cast<unsigned char>(buffer[0]);
    if (first == fbapi::isc_info_svc_running) return {QueryAnswer::Running, {}};
    if (first != fbapi::isc_info_svc_line && first != fbapi::isc_info_svc_to_eof) return {QueryAnswer::End, {}};
    if (size < 3) return {QueryAnswer::Malformed, {}};
    const qsizetype length = static_cast<unsigned char>(buffer[1]) | (static_cast<unsigned char>(buffer[2]) << 8);
    if (length > size - 3) return {QueryAnswer::Malformed, {}};
    if (length == 0) {
        // No text: the output has ended, unless the query's timeout is what ended the wait.
        const bool timedOut = size > 3 && static_cast<unsigned char>(buffer[3]) == fbapi::isc_info_svc_timeout;
        return {timedOut ? QueryAnswer::Running : QueryAnswer::End, {}};
    }
    return {QueryAnswer::Line, QByteArray(buffer + 3, length)};
}
