/*
 * Asks a service manager for its version text and takes the major and minor numbers out of it.
 * ReadServerVersion attaches, lends its handle to QueryServerVersion and detaches, while
 * ReadVersionAnswer parses the answer's bytes without needing a connection. A failed attach
 * raises, but a failed query or a malformed answer gives a version whose major is 0.
 */
#include "ServerVersion.h"

#include "Exception.h"
#include "ServerVersionQuery.h"
#include "FbClientLibrary.h"
#include "ServiceBlocks.h"

#include <QRegularExpression>

using namespace fbapi;

ServerVersion ReadVersionAnswer(const char* buffer, qsizetype size)
{
    if (size < 3 || static_cast<unsigned char>(buffer[0]) != isc_info_svc_server_version) return {};
    // Two length bytes follow the tag, low byte first: 0x1C 0x00 is 28. Without the casts, a byte
    // from 0x80 up would turn negative where char is signed.
    const qsizetype length = static_cast<unsigned char>(buffer[1]) | (static_cast<unsigned char>(buffer[2]) << 8);
    if (length > size - 3) return {};
    ServerVersion version;
    version.text = QString::fromLatin1(buffer + 3, length);
    // "LI-V2.5.9.27139 Firebird 2.5": the platform, a V (or T for a test build), then the numbers.
    static const QRegularExpression numbers(QStringLiteral("^[A-Z]{2}-[A-Z](\\d+)\\.(\\d+)\\."));
    const QRegularExpressionMatch match = numbers.match(version.text);
    // Text in another form is still kept, with both numbers left at 0.
    if (match.hasMatch()) {
        version.major = match.captured(1).toInt();
        version.minor = match.captured(2).toInt();
    }
    return version;
}

ServerVersion QueryServerVersion(FbClientLibrary& library, isc_svc_handle* handle)
{
    const char request[] = {static_cast<char>(isc_info_svc_server_version)};
    char answer[256] = {};
    ISC_STATUS status[kStatusLength] = {};
    if (IsErrorStatus(library.isc_service_query(status, handle, nullptr, 0, nullptr, sizeof request, request,
                                                sizeof answer, answer)))
        return {};
    return ReadVersionAnswer(answer, sizeof answer);
}

ServerVersion ReadServerVersion(FbClientLibrary& library, const DatabaseAddress& address)
{
    library.EnsureLoaded();
    const QByteArray name = ServiceManagerName(address.host, address.port, ipTCPIP);
    const QByteArray block = AttachBlock(address.userName, address.password);
    ISC_STATUS status[kStatusLength] = {};
    isc_svc_handle handle = 0;
    if (IsErrorStatus(library.ServiceAttach(status, static_cast<unsigned short>(name.size()), name.constData(), &handle,
                                            static_cast<unsigned short>(block.size()), block.constData())))
        throw library.Failure(status);
    const ServerVersion version = QueryServerVersion(library, &handle);
    // A refused query comes back as an unknown version, not an exception, so the detach is still
    // reached; its status is not looked at.
    library.ServiceDetach(status, &handle);
    return version;
}
