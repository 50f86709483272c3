#include "FbService.h"

#include "Exception.h"
#include "FbClientLibrary.h"
#include "NarrowText.h"
#include "QueryAnswer.h"
#include "ServiceTexts.h"
#include "WaitCursor.h"

#include <exception>
#include <limits>

using namespace fbapi;

namespace {

constexpr qsizetype kResponseSize = 1024;

// Shows the busy pointer for the length of a call, whatever way it ends.
class BusyScope {
public:
    explicit BusyScope(WaitCursor* cursor) : cursor_(cursor)
    {
        if (cursor_) cursor_->StartWait();
    }
    ~BusyScope()
    {
        if (cursor_) cursor_->StopWait();
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    WaitCursor* cursor_;
};

unsigned short BlockLength(const QByteArray& block)
{
    if (block.size() > std::numeric_limits<unsigned short>::max()) throw Exception(BlockTooLongText(block.size()));
    return static_cast<unsigned short>(block.size());
}

} // namespace

FbService::FbService(FbClientLibrary& library) : library_(library) {}

void FbService::SetHost(const QString& host)
{
    if (!host.isEmpty() && host != host_ && Protocol == ipLocal) Protocol = ipTCPIP;
    host_ = host;
}

void FbService::Execute(const std::function<QByteArray()>& buildStartBlock, QStringView closingLine)
{
    BusyScope busy(Cursor);
    jobStarted_ = false;
    library_.EnsureLoaded();

    const QByteArray name = ServiceManagerName(host_, Port, Protocol);
    const QByteArray attachBlock = AttachBlock(UserName, Password);
    ISC_STATUS status[kStatusLength] = {};
    isc_svc_handle handle = 0;
    const ISC_STATUS attached = library_.ServiceAttach(status, BlockLength(name), name.constData(), &handle,
                                                       BlockLength(attachBlock), attachBlock.constData());
    if (IsErrorStatus(attached)) throw Exception(library_.StatusText(status));

    std::exception_ptr failure;
    try {
        const QByteArray startBlock = buildStartBlock();
        const ISC_STATUS rc =
            library_.isc_service_start(status, &handle, nullptr, BlockLength(startBlock), startBlock.constData());
        if (IsErrorStatus(rc)) throw Exception(library_.StatusText(status));
        jobStarted_ = true;
        const OutputEnd end = ReadOutput(&handle, closingLine);
        if (!closingLine.isEmpty() && !end.finished) throw Exception(JobEndedEarlyText(end.lastLine));
    } catch (...) {
        failure = std::current_exception();
    }

    ISC_STATUS detachStatus[kStatusLength] = {};
    const ISC_STATUS detached = library_.ServiceDetach(detachStatus, &handle);
    handle = 0;
    if (!IsErrorStatus(detached)) {
        if (failure) std::rethrow_exception(failure);
        return;
    }
    const QString detachFailure = library_.StatusText(detachStatus);
    if (!failure) throw Exception(detachFailure);
    // The job's own failure comes first: a detach failing after it must not hide it.
    try {
        std::rethrow_exception(failure);
    } catch (const Exception& jobFailure) {
        throw Exception(jobFailure.Message() + QStringLiteral("\r\n") + detachFailure);
    }
}

FbService::OutputEnd FbService::ReadOutput(isc_svc_handle* handle, QStringView closingLine)
{
    const char request = static_cast<char>(isc_info_svc_line);
    char response[kResponseSize];
    ISC_STATUS status[kStatusLength] = {};
    OutputEnd end;
    for (;;) {
        const ISC_STATUS rc =
            library_.isc_service_query(status, handle, nullptr, 0, nullptr, 1, &request, kResponseSize, response);
        if (IsErrorStatus(rc)) throw Exception(library_.StatusText(status));
        const QueryAnswer answer = ReadQueryAnswer(response, kResponseSize);
        switch (answer.kind) {
        case QueryAnswer::Line:
            end.lastLine = FromNarrow(answer.text.constData(), answer.text.size());
            end.finished = end.finished || end.lastLine.contains(closingLine);
            Noted(end.lastLine);
            if (OnProgress) OnProgress(this, end.lastLine);
            break;
        case QueryAnswer::Running:
            if (OnProgress) OnProgress(this, QString());
            break;
        case QueryAnswer::End:
            return end;
        case QueryAnswer::Malformed:
            throw Exception(MalformedAnswerText(kResponseSize));
        }
    }
}

FbBackup::FbBackup() : FbService(FbClientLibrary::Instance()) {}

void FbBackup::Backup()
{
    Execute([this] { return BackupStartBlock(Database, BackupFiles, Verbose); },
            Verbose ? u"closing file, committing, and finishing" : QStringView());
}

FbRestore::FbRestore() : FbService(FbClientLibrary::Instance()) {}

void FbRestore::Restore()
{
    findings_.Clear();
    Execute([this] { return RestoreStartBlock(BackupFiles, Database, Verbose, Options & roReplace); },
            Verbose ? u"adjusting the ONLINE and FORCED WRITES flags" : QStringView());
}
