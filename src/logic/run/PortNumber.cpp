/*
 * Parses through StrToInt, then checks the range: 0 and 65536 parse, yet both give nullopt.
 */
#include "run/PortNumber.h"

#include "Exception.h"
#include "IntegerText.h"

std::optional<int> ParsePort(const QString& typed)
{
    int port = 0;
    try {
        port = StrToInt(typed);
    } catch (const Exception&) {
        return std::nullopt;
    }
    if (port < 1 || port > 65535) return std::nullopt;
    return port;
}
