#include "FbService.h"

#include "Exception.h"
#include "FbClientLibrary.h"
#include "NarrowText.h"
#include "QueryAnswer.h"
#include "WaitCursor.h"

#include <exception>
#include <limits>
#include <mutex>

using namespace fbapi;

namespace {

constexpr qsizetype kResponseSize = 1024;

// Shows the busy pointer for the length of a call, whatever way it ends.
class BusyScope {
public:
    explicit BusyScope(WaitCursor* cursor) : cursor_(cursor) { if (cursor_) cursor_->StartWait(); }
    ~BusyScope() { if (cursor_) cursor_->StopWait(); }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    WaitCursor* cursor_;
};

unsigned short BlockLength(const QByteArray& block)
{
    if (block.size() > std::numeric_limits<unsigned short>::max())
        throw Exception(QStringLiteral("[FireDAC][Phys][FB]Bloco de parâmetros do serviço longo demais (%1 bytes)")
                            .arg(block.size()));
    return static_cast<unsigned short>(block.size());
}

} // namespace

FbService::FbService(FbClientLibrary& library) : library_(library) {}

void FbService::SetHost(const QString& host)
{
    if (!host.isEmpty() && host != host_ && Protocol == ipLocal) Protocol = ipTCPIP;
    host_ = host;
}

void FbService::Execute(const std::function<QByteArray()>& buildStartBlock)
{
    BusyScope busy(Cursor);
    library_.EnsureLoaded();

    const QByteArray name = ServiceManagerName(host_, Port, Protocol);
    const QByteArray attachBlock = AttachBlock(UserName, Password);
    ISC_STATUS status[kStatusLength] = {};
    isc_svc_handle handle = 0;
    {
        std::lock_guard guard(library_.AttachLock());
        const ISC_STATUS rc = library_.isc_service_attach(status, BlockLength(name), name.constData(), &handle,
                                                          BlockLength(attachBlock), attachBlock.constData());
        if (IsErrorStatus(rc)) throw Exception(library_.StatusText(status));
    }

    std::exception_ptr failure;
    try {
        const QByteArray startBlock = buildStartBlock();
        const ISC_STATUS rc = library_.isc_service_start(status, &handle, nullptr, BlockLength(startBlock),
                                                         startBlock.constData());
        if (IsErrorStatus(rc)) throw Exception(library_.StatusText(status));
        ReadOutput(&handle);
    } catch (...) {
        failure = std::current_exception();
    }

    {
        std::lock_guard guard(library_.AttachLock());
        ISC_STATUS detachStatus[kStatusLength] = {};
        const ISC_STATUS rc = library_.isc_service_detach(detachStatus, &handle);
        handle = 0;
        if (IsErrorStatus(rc)) throw Exception(library_.StatusText(detachStatus));
    }
    if (failure) std::rethrow_exception(failure);
}

void FbService::ReadOutput(void* handlePtr)
{
    auto* handle = static_cast<isc_svc_handle*>(handlePtr);
    const char request = static_cast<char>(isc_info_svc_line);
    char response[kResponseSize];
    ISC_STATUS status[kStatusLength] = {};
    for (;;) {
        const ISC_STATUS rc = library_.isc_service_query(status, handle, nullptr, 0, nullptr, 1, &request,
                                                         kResponseSize, response);
        if (IsErrorStatus(rc)) throw Exception(library_.StatusText(status));
        const QueryAnswer answer = ReadQueryAnswer(response, kResponseSize);
        switch (answer.kind) {
        case QueryAnswer::Line:
            if (OnProgress) OnProgress(this, FromNarrow(answer.text.constData(), answer.text.size()));
            break;
        case QueryAnswer::Running:
            if (OnProgress) OnProgress(this, QString());
            break;
        case QueryAnswer::End:
            return;
        case QueryAnswer::Malformed:
            throw Exception(QStringLiteral("[FireDAC][Phys][FB]Resposta inválida do servidor: "
                                           "o tamanho informado ultrapassa o buffer de %1 bytes")
                                .arg(kResponseSize));
        }
    }
}

FbBackup::FbBackup() : FbService(FbClientLibrary::Instance()) {}

void FbBackup::Backup()
{
    Execute([this] { return BackupStartBlock(Database, BackupFiles, Verbose); });
}

FbRestore::FbRestore() : FbService(FbClientLibrary::Instance()) {}

void FbRestore::Restore()
{
    Execute([this] { return RestoreStartBlock(BackupFiles, Database, Verbose, Options & roReplace); });
}
