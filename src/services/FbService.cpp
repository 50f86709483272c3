#include "FbService.h"

#include "ClosingLines.h"
#include "Exception.h"
#include "FbClientLibrary.h"
#include "JobAttachments.h"
#include "NarrowText.h"
#include "OwnConnections.h"
#include "QueryAnswer.h"
#include "ServiceTexts.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <exception>
#include <limits>

using namespace fbapi;

namespace {

constexpr qsizetype kResponseSize = 1024;
constexpr qsizetype kBlockSize = 32768;
constexpr int kDefaultPort = 3050;

// Tells OnRunning of the length of a call, whatever way it ends.
class RunningScope {
public:
    explicit RunningScope(const std::function<void(bool)>& onRunning) : onRunning_(onRunning)
    {
        if (onRunning_) onRunning_(true);
    }
    ~RunningScope()
    {
        if (onRunning_) onRunning_(false);
    }
    RunningScope(const RunningScope&) = delete;
    RunningScope& operator=(const RunningScope&) = delete;

private:
    const std::function<void(bool)> onRunning_;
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

void FbService::Execute(const std::function<QByteArray()>& buildStartBlock, QIODevice* input)
{
    const RunningScope running(OnRunning);
    jobStarted_ = false;
    stopped_ = false;
    inputEnded_ = false;
    serviceConnection_.clear();
    version_ = {};
    lastEnding_.invalidate();
    if (Stopping()) throw Stopped(JobStoppedText());
    library_.EnsureLoaded();

    const QByteArray name = ServiceManagerName(host_, Port, Protocol);
    const QByteArray attachBlock = AttachBlock(UserName, Password);
    ISC_STATUS status[kStatusLength] = {};
    isc_svc_handle handle = 0;
    // The job's attachments on the server carry this connection's address, which tells
    // them from every other client's.
    const int port = Port > 0 ? Port : kDefaultPort;
    const Connections before = Protocol == ipTCPIP ? ConnectionsToPort(port) : Connections();
    const ISC_STATUS attached = library_.ServiceAttach(status, BlockLength(name), name.constData(), &handle,
                                                       BlockLength(attachBlock), attachBlock.constData());
    if (IsErrorStatus(attached)) throw library_.Failure(status);
    if (Protocol == ipTCPIP) serviceConnection_ = NewConnection(before, ConnectionsToPort(port));

    std::exception_ptr failure;
    try {
        version_ = QueryServerVersion(library_, &handle);
        if (!TakesInput()) input = nullptr;
        const QStringView closingLine = ClosingLine();
        const QByteArray startBlock = buildStartBlock();
        const ISC_STATUS rc =
            library_.isc_service_start(status, &handle, nullptr, BlockLength(startBlock), startBlock.constData());
        if (IsErrorStatus(rc)) throw library_.Failure(status);
        jobStarted_ = true;
        const OutputEnd end = ReadOutput(&handle, closingLine, input);
        if (stopped_ && !end.finished) throw Stopped(JobStoppedText());
        if (!closingLine.isEmpty() && !end.finished) throw Exception(JobEndedEarlyText(end.lastLine));
    } catch (...) {
        failure = std::current_exception();
    }

    ISC_STATUS detachStatus[kStatusLength] = {};
    const ISC_STATUS detached = library_.ServiceDetach(detachStatus, &handle);
    handle = 0;
    // A job ended on the server on request leaves its connection failing: the stop says all,
    // also after a job that reached its end just as the stop deleted its attachments.
    if (!IsErrorStatus(detached) || stopped_) {
        if (failure) std::rethrow_exception(failure);
        return;
    }
    const QString detachFailure = library_.StatusText(detachStatus);
    if (!failure) throw Exception(detachFailure);
    // The job's own failure comes first: a detach failing after it must not hide it.
    try {
        std::rethrow_exception(failure);
    } catch (const Exception& jobFailure) {
        throw Exception(jobFailure.Message() + QStringLiteral("\r\n") + detachFailure, jobFailure.Refusal());
    }
}

FbService::OutputEnd FbService::ReadOutput(isc_svc_handle* handle, QStringView closingLine, QIODevice* input)
{
    const bool inBlocks = OutputReading == Reading::InBlocks;
    QByteArray request(1, static_cast<char>(inBlocks ? isc_info_svc_to_eof : isc_info_svc_line));
    if (input) request.append(static_cast<char>(isc_info_svc_stdin));
    const qsizetype size = inBlocks ? kBlockSize : kResponseSize;
    QByteArray response(size, '\0');
    QByteArray partial; // a line whose end is still to come
    const QByteArray waitOnly = QuerySendBlock();
    qint64 inputWanted = 0;
    ISC_STATUS status[kStatusLength] = {};
    OutputEnd end;
    for (;;) {
        // A job the server lets nothing end is left to end: an attachment deleted at its
        // last step would only turn the wait told into a failure.
        if (Stopping() && StopEndsJob()) EndJobOnServer();
        QByteArray send = waitOnly;
        if (input && inputWanted > 0) {
            // After a stop, or past the file's end or a read error, an empty part: the end
            // of the input, which a restore takes as a backup cut short.
            const QByteArray part =
                stopped_ ? QByteArray() : input->read(std::min<qint64>(inputWanted, kLargestInputPart));
            // The server reads no further than the backup's last byte: all sent is the end.
            if (!stopped_ && (part.isEmpty() || input->atEnd())) inputEnded_ = true;
            send = QuerySendBlock(part);
        }
        inputWanted = 0;
        const ISC_STATUS rc = library_.isc_service_query(status, handle, nullptr, BlockLength(send), send.constData(),
                                                         BlockLength(request), request.constData(),
                                                         static_cast<unsigned short>(size), response.data());
        if (IsErrorStatus(rc)) {
            // A stopped job's connection may go with it.
            if (stopped_) return end;
            throw library_.Failure(status);
        }
        const QueryAnswer answer = ReadQueryAnswer(response.constData(), size);
        inputWanted = answer.inputWanted;
        switch (answer.kind) {
        case QueryAnswer::Line:
            partial += answer.text;
            if (!inBlocks) {
                // A whole line ends with the blank that stands for its newline; 2.5 also
                // gives part of one while its job waits for input, the rest coming next.
                if (partial.endsWith(' ')) {
                    Deliver(end, partial, closingLine);
                    partial.clear();
                }
                break;
            }
            {
                // The block's whole lines, then what is left kept once: no shifting per line.
                qsizetype lineStart = 0;
                for (qsizetype lineEnd; (lineEnd = partial.indexOf('\n', lineStart)) >= 0; lineStart = lineEnd + 1)
                    Deliver(end, partial.sliced(lineStart, lineEnd - lineStart), closingLine);
                partial.remove(0, lineStart);
            }
            break;
        case QueryAnswer::Running:
            if (OnProgress) OnProgress(this, QString());
            break;
        case QueryAnswer::Input:
            break;
        case QueryAnswer::End:
            if (!partial.isEmpty()) Deliver(end, partial, closingLine);
            return end;
        case QueryAnswer::Malformed:
            throw Exception(MalformedAnswerText(size));
        }
    }
}

void FbService::Deliver(OutputEnd& end, const QByteArray& text, QStringView closingLine)
{
    end.lastLine = FromNarrow(text.constData(), text.size());
    end.finished = end.finished || end.lastLine.contains(closingLine);
    Noted(end.lastLine);
    if (OnProgress) OnProgress(this, end.lastLine);
}

bool FbService::Stopping()
{
    if (!stopped_ && StopWanted && StopWanted()) stopped_ = true;
    return stopped_;
}

void FbService::EndJobOnServer()
{
    if (lastEnding_.isValid() && !lastEnding_.hasExpired(1000)) return;
    lastEnding_.start();
    // Without its connection's address the job cannot be told from another client's:
    // then it is left to end by itself.
    if (serviceConnection_.isEmpty()) return;
    try {
        EndJobAttachments(library_, {host_, Port, Database, UserName, Password}, serviceConnection_);
    } catch (const Exception&) {
        // The database may be between two of the job's attachments: tried again shortly.
    }
}

FbBackup::FbBackup() : FbService(FbClientLibrary::Instance()) {}

void FbBackup::Backup()
{
    Execute([this] { return BackupStartBlock(Database, BackupFiles, Verbose, WorkersToAsk()); });
}

QStringView FbBackup::ClosingLine() const { return Verbose ? closing_line::kBackup : QStringView(); }

FbRestore::FbRestore() : FbService(FbClientLibrary::Instance()) {}

void FbRestore::Restore()
{
    findings_.Clear();
    // A single backup file is sent by this client as the job's input, so that a stop can
    // end the restore on the server while it reads its data (where the server takes input
    // from a client). One this client cannot read is named to the server, whose words then
    // tell why it cannot either.
    const QStringList files = FilledEntries(BackupFiles);
    QFile input(files.size() == 1 ? files.first() : QString());
    const bool sent = files.size() == 1 && QFileInfo(input).isFile() && input.open(QIODevice::ReadOnly);
    Execute(
        [&] {
            const bool fed = sent && TakesInput();
            return RestoreStartBlock(fed ? QStringList{QStringLiteral("stdin")} : BackupFiles, Database, Verbose,
                                     Options, WorkersToAsk());
        },
        sent ? &input : nullptr);
}

bool FbRestore::StopEndsJob() const { return Version().major >= 5 || (TakesInput() && !InputEnded()); }

QStringView FbRestore::ClosingLine() const
{
    if (!Verbose) return {};
    return Version().major == 2 ? closing_line::kRestoreWorkDone : closing_line::kRestoreOnline;
}

void FbProperties::BringOnline()
{
    Execute([this] { return OnlineStartBlock(Database); });
}

FbValidation::FbValidation() : FbService(FbClientLibrary::Instance()) {}

void FbValidation::Validate()
{
    findings_.Clear();
    Execute([this] { return ValidationStartBlock(Database); });
}

QStringView FbValidation::ClosingLine() const { return closing_line::kValidation; }
