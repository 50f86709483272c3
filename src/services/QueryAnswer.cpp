#include "QueryAnswer.h"

#include "FbApi.h"

QueryAnswer ReadQueryAnswer(const char* buffer, qsizetype size)
{
    if (size < 1) return {QueryAnswer::Malformed, {}};
    const auto first = static_cast<unsigned char>(buffer[0]);
    if (first == fbapi::isc_info_svc_running) return {QueryAnswer::Running, {}};
    if (first != fbapi::isc_info_svc_line) return {QueryAnswer::End, {}};
    if (size < 3) return {QueryAnswer::Malformed, {}};
    const qsizetype length = static_cast<unsigned char>(buffer[1]) | (static_cast<unsigned char>(buffer[2]) << 8);
    if (length > size - 3) return {QueryAnswer::Malformed, {}};
    if (length == 0) return {QueryAnswer::End, {}};
    return {QueryAnswer::Line, QByteArray(buffer + 3, length)};
}
