/*
 * Tries a login by attaching to the service manager over TCP and detaching at once. Nothing is
 * asked in between, so the attach status alone decides between a plain return and an Exception
 * with the library's text.
 */
#include "ServerLogin.h"

#include "Exception.h"
#include "FbClientLibrary.h"
#include "ServiceBlocks.h"

using namespace fbapi;

void CheckServerLogin(FbClientLibrary& library, const DatabaseAddress& address)
{
    library.EnsureLoaded();
    const QByteArray name = ServiceManagerName(address.host, address.port, ipTCPIP);
    const QByteArray block = AttachBlock(address.userName, address.password);
    ISC_STATUS status[kStatusLength] = {};
    isc_svc_handle handle = 0;
    if (IsErrorStatus(library.ServiceAttach(status, static_cast<unsigned short>(name.size()), name.constData(), &handle,
                                            static_cast<unsigned short>(block.size()), block.constData())))
        throw Exception(library.StatusText(status));
    library.ServiceDetach(status, &handle);
}
