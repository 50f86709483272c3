#include "copies/RcloneDestination.h"

#include "Exception.h"
#include "copies/Checksum.h"
#include "copies/CopyGenerations.h"
#include "copies/RcloneErrors.h"
#include "texts/LogicTexts.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

namespace {

// Never a prompt (an encrypted configuration takes its password from
// RCLONE_CONFIG_PASS), only error lines, and one attempt of a whole operation: a
// failed copy fails the run, which says so, and the timer tries again the next night.
// A few low-level retries ride out a moment's loss of the network; rclone's ten take
// seconds for each call to a server that is gone.
const QStringList kCommonArguments{QStringLiteral("--ask-password=false"),
                                   QStringLiteral("--log-level"),
                                   QStringLiteral("ERROR"),
                                   QStringLiteral("--retries"),
                                   QStringLiteral("1"),
                                   QStringLiteral("--low-level-retries"),
                                   QStringLiteral("3")};

// rclone's exit status for a folder that is not there.
constexpr int kFolderNotFound = 3;

// What the hash of `hashsum` output's first line is, when it is one.
QString HashOf(const QByteArray& output) { return QString::fromLatin1(output).section(u' ', 0, 0).trimmed().toLower(); }

} // namespace

QString RcloneDestination::Reason(const Outcome& outcome)
{
    if (!outcome.errors.isEmpty()) return outcome.errors;
    return outcome.exitCode < 0 ? kRcloneCrashedText : RcloneExitText(outcome.exitCode);
}

RcloneDestination::RcloneDestination(RemotePlace place, std::function<bool()> stopWanted)
    : program_(QStandardPaths::findExecutable(QStringLiteral("rclone"))), place_(std::move(place)),
      stopWanted_(std::move(stopWanted))
{
    if (program_.isEmpty()) throw Exception(kRcloneMissingText);
    const QString listed = QString::fromUtf8(Must({QStringLiteral("listremotes")}, kRcloneConfigurationText));
    if (!listed.split(u'\n').contains(place_.remote + u':')) throw Exception(UnknownRemoteText(place_.remote));
}

QString RcloneDestination::Describe() const { return place_.remote + u':' + place_.path; }

QString RcloneDestination::Where(const QString& name) const
{
    return place_.path.isEmpty() || place_.path.endsWith(u'/') ? Describe() + name : Describe() + u'/' + name;
}

QList<DestinationFile> RcloneDestination::List()
{
    const Outcome listed = Call({QStringLiteral("lsjson"), QStringLiteral("--files-only"),
                                 QStringLiteral("--no-mimetype"), QStringLiteral("--no-modtime"), Describe()});
    // A folder the first copy will make.
    if (listed.exitCode == kFolderNotFound) return {};
    if (listed.exitCode != 0) throw Exception(Because(DestinationNotListedText(Describe()), Reason(listed)));
    QList<DestinationFile> files;
    for (const QJsonValue& entry : QJsonDocument::fromJson(listed.output).array()) {
        const QJsonObject file = entry.toObject();
        files << DestinationFile{file.value(QStringLiteral("Name")).toString(),
                                 qint64(file.value(QStringLiteral("Size")).toDouble())};
    }
    return files;
}

void RcloneDestination::Send(const QString& local, const QString& name)
{
    Must({QStringLiteral("copyto"), local, Where(name)}, CopyNotWrittenText(Where(name)), OnStop::End);
}

void RcloneDestination::Fetch(const QString& name, const QString& local)
{
    Must({QStringLiteral("copyto"), Where(name), local}, CopyNotFetchedText(Where(name)), OnStop::End);
}

QString RcloneDestination::Md5(const QString& name)
{
    // The remote's own hash where it has one; else rclone fetches the file and hashes it.
    const Outcome own = Call({QStringLiteral("hashsum"), QStringLiteral("MD5"), Where(name)}, OnStop::End);
    if (own.exitCode == 0 && IsMd5(HashOf(own.output))) return HashOf(own.output);
    const QString hash =
        HashOf(Must({QStringLiteral("hashsum"), QStringLiteral("MD5"), QStringLiteral("--download"), Where(name)},
                    FileNotReadText(Where(name)), OnStop::End));
    if (!IsMd5(hash)) throw Exception(Because(FileNotReadText(Where(name)), kNoHashText));
    return hash;
}

void RcloneDestination::Rename(const QString& from, const QString& to)
{
    Must({QStringLiteral("moveto"), Where(from), Where(to)}, CopyNotRenamedText(Where(from), Where(to)));
}

void RcloneDestination::Remove(const QString& name)
{
    const Outcome removed = Call({QStringLiteral("deletefile"), Where(name)});
    if (removed.exitCode == 0) return;
    // deletefile tells a file that is not there by its words alone: the listing settles it.
    for (const DestinationFile& file : List())
        if (file.name == name) throw Exception(Because(CopyNotRemovedText(Where(name)), Reason(removed)));
}

void RcloneDestination::Write(const QString& name, const QByteArray& content)
{
    // Whole or not at all: under a name of its own first.
    const QString partial = PartialName(name);
    Must({QStringLiteral("rcat"), Where(partial)}, CopyNotWrittenText(Where(name)), OnStop::Finish, content);
    Rename(partial, name);
}

QByteArray RcloneDestination::Read(const QString& name)
{
    return Must({QStringLiteral("cat"), Where(name)}, FileNotReadText(Where(name)));
}

RcloneDestination::Outcome RcloneDestination::Call(const QStringList& arguments, OnStop onStop, const QByteArray& input)
{
    QProcess rclone;
    rclone.setProgram(program_);
    rclone.setArguments(kCommonArguments + arguments);
    rclone.start();
    if (!rclone.waitForStarted()) throw Exception(Because(RcloneNotStartedText(program_), rclone.errorString()));
    rclone.write(input);
    rclone.closeWriteChannel();
    // A second at a time, so that a stop ends a long transfer.
    while (!rclone.waitForFinished(1000)) {
        if (rclone.state() == QProcess::NotRunning) break;
        if (onStop == OnStop::End && stopWanted_ && stopWanted_()) {
            rclone.terminate();
            if (!rclone.waitForFinished(10000)) rclone.kill();
            rclone.waitForFinished();
            throw Stopped(kCopyStoppedText);
        }
    }
    Outcome outcome;
    outcome.exitCode = rclone.exitStatus() == QProcess::NormalExit ? rclone.exitCode() : -1;
    outcome.output = rclone.readAllStandardOutput();
    outcome.errors = RcloneErrors(rclone.readAllStandardError());
    return outcome;
}

QByteArray RcloneDestination::Must(const QStringList& arguments, const QString& failure, OnStop onStop,
                                   const QByteArray& input)
{
    Outcome outcome = Call(arguments, onStop, input);
    if (outcome.exitCode != 0) throw Exception(Because(failure, Reason(outcome)));
    return outcome.output;
}
