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

    // After the text: whether the query's timeout ended the wait, and the input asked for.
    bool timedOut = false;
    qint64 inputWanted = 0;
    for (qsizetype at = 3 + length; at < size;) {
        const auto tag = static_cast<unsigned char>(buffer[at]);
        if (tag == fbapi::isc_info_svc_timeout || tag == fbapi::isc_info_data_not_ready) {
            timedOut = true;
            ++at;
        } else if (tag == fbapi::isc_info_svc_stdin) {
            if (size - at < 5) return {QueryAnswer::Malformed, {}};
            inputWanted = 0;
            for (int i = 4; i >= 1; --i) inputWanted = (inputWanted << 8) | static_cast<unsigned char>(buffer[at + i]);
            at += 5;
        } else {
            break;
        }
    }
    if (length > 0) return {QueryAnswer::Line, QByteArray(buffer + 3, length), inputWanted};
    // No text: the job waits for its input, or the timeout ended the wait, or the output has ended.
    if (inputWanted > 0) return {QueryAnswer::Input, {}, inputWanted};
    return {timedOut ? QueryAnswer::Running : QueryAnswer::End, {}};
}
