#pragma once

#include "FbApi.h"
#include "RestoreFindings.h"
#include "ServerVersion.h"
#include "ServiceBlocks.h"
#include "ValidationFindings.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFlags>
#include <QIODevice>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

class FbClientLibrary;

// The client side of the Firebird Services API: one job per call, run on the
// calling thread through the server's service manager, its verbose output handed
// line by line to OnProgress. Every failure raises Exception. A job can be stopped:
// its attachments on the server are ended, and the server's job with them; a restore,
// whose backup this client sends, also by the end of that input.
class FbService {
public:
    using TProgressEvent = std::function<void(FbService* ASender, const QString& AMessage)>;

    virtual ~FbService() = default;
    FbService(const FbService&) = delete;
    FbService& operator=(const FbService&) = delete;

    QString UserName;
    QString Password;
    int32_t Port = 0; // 0: the client library's default port
    TIBProtocol Protocol = ipLocal;
    bool Verbose = false;
    QString Database;
    QStringList BackupFiles;
    TProgressEvent OnProgress;
    // Told true as a call begins and false once it has ended, whatever way it ended.
    std::function<void(bool running)> OnRunning;
    // Parallel workers asked of a Firebird 5.0 or later server; below 2, or an older
    // server, nothing is asked.
    uint32_t ParallelWorkers = 0;

    // How the output is asked for: a line per query, or as much as there is, in blocks
    // (fewer round trips). Either way a query returns after a second without output,
    // and OnProgress then has an empty line.
    enum class Reading { LineByLine, InBlocks };
    Reading OutputReading = Reading::LineByLine;
    // Asked before a job starts and after every query; once it answers true, no job
    // starts, and the running one is ended on the server.
    std::function<bool()> StopWanted;

    const QString& Host() const { return host_; }
    FbClientLibrary& Library() const { return library_; }
    // A new host while the protocol is local switches to TCP/IP.
    void SetHost(const QString& host);

    // Whether the server took the last call's job: a failure after that is the job's
    // own, not the login's or the connection's.
    bool JobStarted() const { return jobStarted_; }
    // Whether the server of Version() may read a job's input from this client. 2.5 may, but
    // a client that dies meanwhile leaves its restore waiting for input for ever, and the
    // database unreachable until the server restarts: 2.5 reads the backup file itself.
    bool TakesInput() const { return !(Version().major > 0 && Version().major < 3); }
    // Whether a stop came that the server lets nothing end: the job then runs to its end.
    bool StopWaitsForEnd() const { return stopped_ && !StopEndsJob(); }
    // The release of the server the last call attached to; unknown when it did not say.
    const ServerVersion& Version() const { return version_; }

protected:
    explicit FbService(FbClientLibrary& library);
    // Runs one job, its start block built once the server's version is known. A job
    // whose output ends without its ClosingLine failed: the server ends a job cut short
    // (a truncated backup file, for one) quietly, without an error status.
    // Given an `input`, the job reads it as its standard input: the client sends it as
    // the server asks for it, and a stop ends it early, which ends the job on the server.
    void Execute(const std::function<QByteArray()>& buildStartBlock, QIODevice* input = nullptr);
    // The line with which the server, of Version(), finishes such a job; empty when the
    // job writes none (only a verbose backup or restore does).
    virtual QStringView ClosingLine() const = 0;
    // Whether a stop can end the running job on the server now.
    virtual bool StopEndsJob() const = 0;
    // Whether the job had all its input before any stop.
    bool InputEnded() const { return inputEnded_; }
    // What the start block asks of ParallelWorkers, for the server of Version(): 0 for none.
    uint32_t WorkersToAsk() const { return Version().major >= 5 && ParallelWorkers > 1 ? ParallelWorkers : 0; }
    // Each line of the job's output, before OnProgress has it.
    virtual void Noted(const QString& line) { (void)line; }

private:
    struct OutputEnd {
        bool finished = false; // a line held the closing line
        QString lastLine;
    };
    OutputEnd ReadOutput(fbapi::isc_svc_handle* handle, QStringView closingLine, QIODevice* input);
    void Deliver(OutputEnd& end, const QByteArray& text, QStringView closingLine);
    // Ends the job's attachments on the server, at most once a second: a restore attaches
    // more than once, and the first attachment may not be there yet.
    void EndJobOnServer();
    bool Stopping();

    FbClientLibrary& library_;
    QString host_;
    bool jobStarted_ = false;
    bool stopped_ = false;
    bool inputEnded_ = false;   // the job had all its input before any stop
    QString serviceConnection_; // the client's end of the running job's connection
    ServerVersion version_;
    QElapsedTimer lastEnding_;
};

class FbBackup : public FbService {
public:
    FbBackup();
    explicit FbBackup(FbClientLibrary& library) : FbService(library) {}
    void Backup();

private:
    QStringView ClosingLine() const override;
    bool StopEndsJob() const override { return true; }
};

class FbRestore : public FbService {
public:
    FbRestore();
    explicit FbRestore(FbClientLibrary& library) : FbService(library) {}
    TFDIBRestoreOptions Options; // a set, as the component's (ServiceBlocks.h)
    void Restore();

    // What the last restore's output told of the database it left.
    const RestoreFindings& Findings() const { return findings_; }

private:
    QStringView ClosingLine() const override;
    // While it reads its input from this client, whose end ends it; past that, only 5.0
    // lets its indexes be ended. A 2.5 restore reads its file itself, and the attachment
    // of a restore deleted there leaves that server to crash on the next restore.
    bool StopEndsJob() const override;
    void Noted(const QString& line) override { findings_.Note(line); }

    RestoreFindings findings_;
};

// Brings a database back online, from whatever shutdown a restore left it in.
class FbProperties : public FbService {
public:
    explicit FbProperties(FbClientLibrary& library) : FbService(library) {}
    void BringOnline();

private:
    QStringView ClosingLine() const override { return {}; }
    bool StopEndsJob() const override { return false; }
};

// The server's online validation of Database (Firebird 3.0 and later), its report handed
// line by line to OnProgress; the errors it reports do not make the call fail, but a
// database the server cannot open at all does.
class FbValidation : public FbService {
public:
    FbValidation();
    explicit FbValidation(FbClientLibrary& library) : FbService(library) {}
    void Validate();

    // What the last validation's report told of errors.
    const ValidationFindings& Findings() const { return findings_; }

private:
    QStringView ClosingLine() const override;
    // Its one attachment ends it, as a backup's does.
    bool StopEndsJob() const override { return true; }
    void Noted(const QString& line) override { findings_.Note(line); }

    ValidationFindings findings_;
};
