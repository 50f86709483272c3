#include "BackupStatus.h"

#include "BackupGenerations.h"
#include "Exception.h"
#include "FolderNames.h"
#include "PathTexts.h"
#include "RecognisedDatabases.h"
#include "RunNames.h"
#include "SpaceCheck.h"
#include "TaskTexts.h"

#include <QFileInfo>
#include <QStringList>

#include <algorithm>

namespace {

BackupFile Describe(const QString& path)
{
    const QFileInfo file(path);
    return {path, file.lastModified(), file.size(), ReadVerification(path)};
}

// Its line of the long output.
QString LineOf(const BackupFile& file)
{
    const Verification& verification = file.verification;
    const QString verified = verification.outcome == Verification::Passed   ? VerifiedLine(verification.when)
                             : verification.outcome == Verification::Failed ? FailedVerificationLine(verification.when)
                                                                            : kNeverVerifiedLine;
    return BackupLine(file.path, file.written, SizeText(file.size, Rounding::Up), verified);
}

} // namespace

BackupFacts GatherBackupFacts(const QString& database)
{
    const std::optional<Identification> identified = IdentifyFile(database);
    if (!identified) throw Exception(NotRecognisedText(database));
    BackupFacts facts;
    facts.backup = RunNames(database, *identified).Backup();
    if (QFileInfo(facts.backup).isFile()) facts.newest = Describe(facts.backup);
    for (const QString& generation : Generations(facts.backup)) facts.generations << Describe(generation);
    facts.free = FreeSpace(DirectoryPart(database));
    // The next run as the last one went: verified when the last backup was.
    const bool verify = facts.newest && facts.newest->verification.outcome != Verification::Never;
    const QFileInfo databaseFile(database);
    facts.needed = BackupNeed(facts.newest ? std::optional<qint64>(facts.newest->size) : std::nullopt,
                              databaseFile.exists() ? databaseFile.size() : 0, verify);
    return facts;
}

StatusReport JudgeBackups(const BackupFacts& facts, const StatusLimits& limits, const QDateTime& now)
{
    StatusReport::Code code = StatusReport::Ok;
    QStringList reasons;
    const auto find = [&](StatusReport::Code level, const QString& reason) {
        code = std::max(code, level);
        reasons << reason;
    };
    QStringList performance;
    const qint64 age = facts.newest ? std::max<qint64>(0, facts.newest->written.secsTo(now)) : 0;

    if (!facts.newest) {
        find(StatusReport::Critical, NoBackupText(facts.backup));
    } else {
        const BackupFile& newest = *facts.newest;
        if (age > limits.maxAgeSeconds)
            find(StatusReport::Critical, TooOldText(age, limits.maxAgeSeconds));
        else if (age > limits.warnAgeSeconds)
            find(StatusReport::Warning, OlderThanWarningText(age, limits.warnAgeSeconds));
        if (newest.verification.outcome == Verification::Failed)
            find(StatusReport::Critical, FailedVerificationText(newest.verification.when, newest.verification.reason));
        else if (newest.verification.outcome == Verification::Never)
            find(StatusReport::Warning, kNeverVerified);
        performance << QStringLiteral("idade=%1s;%2;%3").arg(age).arg(limits.warnAgeSeconds).arg(limits.maxAgeSeconds)
                    << QStringLiteral("tamanho=%1B").arg(newest.size);
    }
    if (facts.free) {
        if (const auto shortfall = Shortfall(DirectoryPart(facts.backup), facts.needed, *facts.free))
            find(StatusReport::Warning, *shortfall);
        performance << QStringLiteral("livre=%1B").arg(*facts.free);
    }

    if (reasons.isEmpty())
        reasons << BackupSummaryText(facts.newest->path, facts.newest->written, age, facts.newest->verification.when);
    QStringList lines{StatusKeyword(code) + QStringLiteral(" - ") + reasons.join(QStringLiteral("; ")) +
                      (performance.isEmpty() ? QString() : QStringLiteral(" | ") + performance.join(u' '))};
    if (facts.newest) lines << LineOf(*facts.newest);
    for (auto generation = facts.generations.crbegin(); generation != facts.generations.crend(); ++generation)
        lines << LineOf(*generation);
    return {code, lines.join(u'\n')};
}

StatusReport UnknownStatus(const QString& reason)
{
    return {StatusReport::Unknown, StatusKeyword(StatusReport::Unknown) + QStringLiteral(" - ") + reason};
}

StatusReport CheckBackups(const QString& database, const StatusLimits& limits)
{
    try {
        return JudgeBackups(GatherBackupFacts(database), limits, QDateTime::currentDateTime());
    } catch (const Exception& failure) {
        return UnknownStatus(failure.Message());
    }
}
