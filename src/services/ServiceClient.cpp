#include "ServiceClient.h"

#include "Exception.h"
#include "FbClientLibrary.h"
#include "JobAttachments.h"
#include "JobObserver.h"
#include "NarrowText.h"
#include "OwnConnections.h"
#include "QueryAnswer.h"
#include "ServerVersionQuery.h"
#include "ServiceTexts.h"

#include <QElapsedTimer>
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

// Tells the observer of the length of a call, whatever way it ends.
class RunningScope {
public:
    explicit RunningScope(JobObserver& observer) : observer_(observer) { observer_.Running(true); }
    ~RunningScope() { observer_.Running(false); }
    RunningScope(const RunningScope&) = delete;
    RunningScope& operator=(const RunningScope&) = delete;

private:
    JobObserver& observer_;
};

unsigned short BlockLength(const QByteArray& block)
{
    if (block.size() > std::numeric_limits<unsigned short>::max()) throw Exception(BlockTooLongText(block.size()));
    return static_cast<unsigned short>(block.size());
}

template <typename Job>
OutputReading ReadingOf(const Job& job)
{
    if constexpr (requires { job.reading; })
        return job.reading;
    else
        return OutputReading::LineByLine;
}

// The single backup file a restore reads, which this client sends as the job's input, so
// that a stop can end the restore on the server while it reads its data (where the server
// takes input from a client). One this client cannot read is named to the server, whose
// words then tell why it cannot either. Other jobs read no input.
class JobInput {
public:
    explicit JobInput(const RestoreJob& job)
    {
        const QStringList files = FilledEntries(job.backupFiles);
        if (files.size() != 1) return;
        file_.setFileName(files.first());
        sent_ = QFileInfo(file_).isFile() && file_.open(QIODevice::ReadOnly);
    }
    template <typename Job>
    explicit JobInput(const Job&)
    {
    }
    // The input, where the server of `server` takes it.
    QIODevice* For(const ServerVersion& server) { return sent_ && TakesInput(server) ? &file_ : nullptr; }

private:
    QFile file_;
    bool sent_ = false;
};

// One job's run, from the attach to the detach: its stop, its connection, its input.
template <typename Job>
class JobCall {
public:
    JobCall(FbClientLibrary& library, const DatabaseAddress& server, const Job& job, JobObserver& observer,
            JobResult& result)
        : library_(library), server_(server), job_(job), observer_(observer), result_(result)
    {
    }

    void Execute()
    {
        const RunningScope running(observer_);
        result_ = {};
        if (Stopping()) throw Stopped(JobStoppedText());
        library_.EnsureLoaded();

        // A host means TCP/IP; without one the server is reached locally.
        const TIBProtocol protocol = server_.host.isEmpty() ? ipLocal : ipTCPIP;
        const QByteArray name = ServiceManagerName(server_.host, server_.port, protocol);
        const QByteArray attachBlock = AttachBlock(server_.userName, server_.password);
        ISC_STATUS status[kStatusLength] = {};
        isc_svc_handle handle = 0;
        // The job's attachments on the server carry this connection's address, which tells
        // them from every other client's.
        const int port = server_.port > 0 ? server_.port : kDefaultPort;
        const Connections before = protocol == ipTCPIP ? ConnectionsToPort(port) : Connections();
        const ISC_STATUS attached = library_.ServiceAttach(status, BlockLength(name), name.constData(), &handle,
                                                           BlockLength(attachBlock), attachBlock.constData());
        if (IsErrorStatus(attached)) throw library_.Failure(status);
        if (protocol == ipTCPIP) serviceConnection_ = NewConnection(before, ConnectionsToPort(port));

        std::exception_ptr failure;
        try {
            result_.server = QueryServerVersion(library_, &handle);
            JobInput input(job_);
            QIODevice* const fed = input.For(result_.server);
            const QStringView closingLine = ClosingLine(job_, result_.server);
            const QByteArray startBlock = StartBlock(job_, {result_.server, fed != nullptr});
            const ISC_STATUS rc =
                library_.isc_service_start(status, &handle, nullptr, BlockLength(startBlock), startBlock.constData());
            if (IsErrorStatus(rc)) throw library_.Failure(status);
            result_.started = true;
            const OutputEnd end = ReadOutput(&handle, closingLine, fed);
            if (stopped_ && !end.finished) throw Stopped(JobStoppedText());
            if (!closingLine.isEmpty() && !end.finished) throw Exception(JobEndedEarlyText(end.lastLine));
        } catch (...) {
            failure = std::current_exception();
        }

        ISC_STATUS detachStatus[kStatusLength] = {};
        const ISC_STATUS detached = library_.ServiceDetach(detachStatus, &handle);
        handle = 0;
        // A job ended on the server on request leaves its connection failing: the stop says
        // all, also after a job that reached its end just as the stop deleted its attachments.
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

private:
    struct OutputEnd {
        bool finished = false; // a line held the closing line
        QString lastLine;
    };

    OutputEnd ReadOutput(isc_svc_handle* handle, QStringView closingLine, QIODevice* input)
    {
        const bool inBlocks = ReadingOf(job_) == OutputReading::InBlocks;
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
            // A job the server lets nothing end is left to end: an attachment deleted at
            // its last step would only turn the wait told into a failure.
            if (Stopping() && StopEnds()) EndJobOnServer();
            QByteArray send = waitOnly;
            if (input && inputWanted > 0) {
                // After a stop, or past the file's end or a read error, an empty part: the
                // end of the input, which a restore takes as a backup cut short.
                const QByteArray part =
                    stopped_ ? QByteArray() : input->read(std::min<qint64>(inputWanted, kLargestInputPart));
                // The server reads no further than the backup's last byte: all sent is the end.
                if (!stopped_ && (part.isEmpty() || input->atEnd())) inputEnded_ = true;
                send = QuerySendBlock(part);
            }
            inputWanted = 0;
            const ISC_STATUS rc = library_.isc_service_query(
                status, handle, nullptr, BlockLength(send), send.constData(), BlockLength(request), request.constData(),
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
                Tell(QString());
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

    void Deliver(OutputEnd& end, const QByteArray& text, QStringView closingLine)
    {
        end.lastLine = FromNarrow(text.constData(), text.size());
        end.finished = end.finished || end.lastLine.contains(closingLine);
        Note(job_, end.lastLine, result_);
        Tell(end.lastLine);
    }

    // A line to the observer, then, once, that a stop waits for the job's end.
    void Tell(const QString& line)
    {
        observer_.Line(line);
        if (stopped_ && !StopEnds() && !stopWaitTold_) {
            stopWaitTold_ = true;
            observer_.StopWaitsForEnd(TakesInput(result_.server));
        }
    }

    bool StopEnds() const { return StopEndsJob(job_, result_.server, inputEnded_); }

    bool Stopping()
    {
        if (!stopped_ && observer_.StopWanted()) stopped_ = true;
        return stopped_;
    }

    // Ends the job's attachments on the server, at most once a second: a restore attaches
    // more than once, and the first attachment may not be there yet.
    void EndJobOnServer()
    {
        if (lastEnding_.isValid() && !lastEnding_.hasExpired(1000)) return;
        lastEnding_.start();
        // Without its connection's address the job cannot be told from another client's:
        // then it is left to end by itself.
        if (serviceConnection_.isEmpty()) return;
        DatabaseAddress address = server_;
        address.database = DatabaseOf(job_);
        try {
            EndJobAttachments(library_, address, serviceConnection_);
        } catch (const Exception&) {
            // The database may be between two of the job's attachments: tried again shortly.
        }
    }

    FbClientLibrary& library_;
    const DatabaseAddress& server_;
    const Job& job_;
    JobObserver& observer_;
    JobResult& result_;
    bool stopped_ = false;
    bool stopWaitTold_ = false;
    bool inputEnded_ = false;   // the job had all its input before any stop
    QString serviceConnection_; // the client's end of the running job's connection
    QElapsedTimer lastEnding_;
};

} // namespace

ServiceClient::ServiceClient(FbClientLibrary& library, DatabaseAddress server)
    : library_(library), server_(std::move(server))
{
}

void ServiceClient::Run(const ServiceJob& job, JobObserver& observer, JobResult& result)
{
    std::visit([&](const auto& kind) { JobCall(library_, server_, kind, observer, result).Execute(); }, job);
}
