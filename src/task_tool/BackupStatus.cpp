/*
 * Turns what the disk shows of a database's backups into one monitoring answer, in two stages.
 * Gathering reads the folder, the records beside the backups and, when asked, the copy destination
 * into a BackupFacts; judging then weighs those facts against the limits at a given time. The
 * judgement keeps a running code that can only get worse and a list of reasons, both fed through
 * one callback that the copies' part shares. CheckBackups chains the stages with the current time
 * and turns an Exception into an UNKNOWN report.
 */
#include "BackupStatus.h"

#include "Exception.h"
#include "TaskTexts.h"
#include "copies/CopyDestination.h"
#include "copies/CopyGenerations.h"
#include "files/BackupGenerations.h"
#include "files/SpaceCheck.h"
#include "names/FolderNames.h"
#include "names/GenerationNames.h"
#include "names/PathTexts.h"
#include "names/RecognisedDatabases.h"
#include "run/InterruptedRun.h"
#include "run/RunNames.h"
#include "texts/LogicTexts.h"
#include "texts/SizeText.h"

#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <functional>

#include <pwd.h>
#include <unistd.h>

namespace {

// The date is the file's modification time, whereas a copy's comes from its name. A file that
// vanishes between the listing and this call gets size 0 and an invalid date.
BackupFile Describe(const QString& path)
{
    const QFileInfo file(path);
    return {path, file.lastModified(), file.size(), ReadVerification(path)};
}

// What the long output says of its verification.
QString VerificationLine(const Verification& verification)
{
    // Never leaves the switch instead of returning, so the last return also closes the path the
    // compiler sees for values outside the enumerators.
    switch (verification.outcome) {
    case Verification::Passed:
        return VerifiedLine(verification.when);
    case Verification::Failed:
        return FailedVerificationLine(verification.when);
    case Verification::Unreadable:
        return kUnreadableVerificationLine;
    case Verification::Never:
        break;
    }
    return kNeverVerifiedLine;
}

// Its line of the long output.
QString LineOf(const BackupFile& file)
{
    return BackupLine(file.path, file.written, SizeText(file.size, Rounding::Up), VerificationLine(file.verification));
}

// Which of two findings rules the status: a record that cannot be read might have said
// "failed" as well as "never verified", so UNKNOWN outranks WARNING, but not CRITICAL.
StatusReport::Code Worse(StatusReport::Code a, StatusReport::Code b)
{
    // Indexed by the code's own value, so its order must follow the enum. Comparing the codes
    // directly would let UNKNOWN (3) hide CRITICAL (2); here Critical against Unknown compares 3
    // with 2 and stays Critical, while Warning against Unknown compares 1 with 2 and becomes
    // Unknown.
    constexpr int kRank[] = {0, 1, 3, 2}; // OK, WARNING, CRITICAL, UNKNOWN
    return kRank[a] >= kRank[b] ? a : b;
}

// What lets the account running the check read `path`: its group, for usermod.
QString ReadAccessFix(const QString& path)
{
    // The effective user is the one that file access is checked against. getpwuid gives null for a
    // user without an account entry, and the bare number then stands in for the name.
    const passwd* account = ::getpwuid(::geteuid());
    return ReadAccessFixText(account ? QString::fromLocal8Bit(account->pw_name) : QString::number(::geteuid()),
                             QFileInfo(path).group());
}

// The good copies at `copies`, dated by their names.
CopyFacts GatherCopyFacts(const QString& backup, const QString& copies)
{
    // Starts with the name the user gave, so that a destination that cannot even be opened can
    // still be named in the report.
    CopyFacts facts{copies, {}, std::nullopt};
    try {
        const auto destination = OpenDestination(copies, {});
        facts.destination = destination->Describe();
        for (const DestinationFile& copy : GoodCopies(FileNamePart(backup), destination->List()))
            facts.good << BackupFile{
                destination->Where(copy.name), GenerationDate(copy.name).value_or(QDateTime()), copy.size, {}};
    } catch (const Exception& failure) {
        // The failure is kept as a fact instead of ending the gathering, so the local backups are
        // still judged. JudgeCopies tests it before the list, so an unreadable destination is not
        // reported as an empty one.
        facts.problem = failure.Message();
    }
    return facts;
}

// The copies' part of the judgement: what is wrong, the performance data, the summary.
void JudgeCopies(const CopyFacts& copies, const StatusLimits& limits, const QDateTime& now,
                 const std::function<void(StatusReport::Code, const QString&)>& find, QStringList& performance,
                 QString& summary)
{
    // A destination that cannot be read cannot bring anything back either.
    if (copies.problem) return find(StatusReport::Critical, CopiesUnreadableText(copies.destination, *copies.problem));
    // Guards last() below, which needs a non-empty list. Both early returns leave the summary
    // empty, which does no harm: it is shown only when there is no finding.
    if (copies.good.isEmpty()) return find(StatusReport::Critical, NoCopyText(copies.destination));
    const BackupFile& newest = copies.good.last();
    // A copy dated ahead of the clock counts as age 0, not as a negative age.
    const qint64 age = std::max<qint64>(0, newest.written.secsTo(now));
    // The critical limit is tested first, so one age gives at most one finding, and reaching a
    // limit exactly does not exceed it. With the default limits, 90000 s is over 86400 but not
    // over 93600: a warning.
    if (age > limits.maxCopyAgeSeconds)
        find(StatusReport::Critical, CopyTooOldText(age, limits.maxCopyAgeSeconds));
    else if (age > limits.warnCopyAgeSeconds)
        find(StatusReport::Warning, CopyOlderThanWarningText(age, limits.warnCopyAgeSeconds));
    // Value, warning limit and critical limit, as in "idade_copia=90000s;86400;93600".
    performance << QStringLiteral("idade_copia=%1s;%2;%3")
                       .arg(age)
                       .arg(limits.warnCopyAgeSeconds)
                       .arg(limits.maxCopyAgeSeconds);
    summary = CopySummaryText(newest.path, newest.written, age);
}

// The newest earlier backup that passed its verification: what is left to fall back on
// when the newest was made without one (from the window, which keeps the earlier one).
const BackupFile* NewestVerifiedGeneration(const BackupFacts& facts)
{
    // The list runs from oldest to newest, hence the walk from its end. The pointer returned
    // points into `facts` and is good only while that object lives unchanged.
    for (auto generation = facts.generations.crbegin(); generation != facts.generations.crend(); ++generation)
        if (generation->verification.outcome == Verification::Passed) return &*generation;
    return nullptr;
}

// The newest backup that passed its verification, the current one or a generation.
const BackupFile* NewestVerified(const BackupFacts& facts)
{
    if (facts.newest && facts.newest->verification.outcome == Verification::Passed) return &*facts.newest;
    return NewestVerifiedGeneration(facts);
}

} // namespace

BackupFacts GatherBackupFacts(const QString& database, const QString& copies)
{
    // Comes first because the backup's name is built from the identification, and every later
    // lookup starts from that name.
    const std::optional<Identification> identified = IdentifyFile(database);
    if (!identified) throw Exception(NotRecognisedText(database));
    BackupFacts facts;
    facts.backup = RunNames(database, *identified).Backup();
    facts.database = database;
    facts.validation = ReadValidation(database);
    if (QFileInfo(facts.backup).isFile()) facts.newest = Describe(facts.backup);
    for (const QString& generation : Generations(facts.backup)) facts.generations << Describe(generation);
    for (const QString& failed : FailedBackups(facts.backup)) facts.failed << Describe(failed);
    if (const auto failed = NewerFailedBackup(facts.backup)) facts.newerFailed = Describe(*failed);
    facts.free = FreeSpace(DirectoryPart(database));
    // The next run as the last one went: verified when the last backup was.
    const bool verify = facts.newest && facts.newest->verification.outcome != Verification::Never;
    const QFileInfo databaseFile(database);
    // No backup yet is passed as nullopt, distinct from a size of 0, and a missing database counts
    // as 0 bytes. A failed or unreadable verification sets `verify` just as a passed one does:
    // only Never means the last backup went without.
    facts.needed = BackupNeed(facts.newest ? std::optional<qint64>(facts.newest->size) : std::nullopt,
                              databaseFile.exists() ? databaseFile.size() : 0, verify);
    if (!copies.isEmpty()) facts.copies = GatherCopyFacts(facts.backup, copies);
    // Has a handler of its own so that a record that cannot be read becomes the text of the
    // interruption, and thus a CRITICAL finding, while the other facts are kept.
    try {
        if (const auto record = InterruptedRunRecord(database))
            facts.interrupted = InterruptedRunPending(*record, database);
    } catch (const Exception& unreadable) {
        facts.interrupted = unreadable.Message();
    }
    return facts;
}

StatusReport JudgeBackups(const BackupFacts& facts, const StatusLimits& limits, const QDateTime& now)
{
    StatusReport::Code code = StatusReport::Ok;
    QStringList reasons;
    // Raises the code and adds the reason together, so an empty list of reasons means that the
    // code is still Ok. Reporting a level without a reason would break the summary below.
    const auto find = [&](StatusReport::Code level, const QString& reason) {
        code = Worse(code, level);
        reasons << reason;
    };
    QStringList performance;
    // The database itself may be down until the next run puts it right.
    if (facts.interrupted) find(StatusReport::Critical, *facts.interrupted);
    // Stands outside the branches because the summary needs it too; it is 0 without a backup or
    // when the file's time is ahead of `now`.
    const qint64 age = facts.newest ? std::max<qint64>(0, facts.newest->written.secsTo(now)) : 0;

    if (const std::optional<BackupFile>& failed = facts.newerFailed) {
        const BackupFile* const verified = NewestVerified(facts);
        find(StatusReport::Critical, FailedBackupKeptStatusText(failed->written, failed->verification.reason,
                                                                failed->path, verified ? verified->path : QString(),
                                                                verified ? verified->written : QDateTime()));
    }
    if (!facts.newest) {
        // When a newer failed backup was reported above, that finding already accounts for the
        // missing one.
        if (!facts.newerFailed) find(StatusReport::Critical, NoBackupText(facts.backup));
    } else {
        const BackupFile& newest = *facts.newest;
        if (age > limits.maxAgeSeconds)
            find(StatusReport::Critical, TooOldText(age, limits.maxAgeSeconds));
        else if (age > limits.warnAgeSeconds)
            find(StatusReport::Warning, OlderThanWarningText(age, limits.warnAgeSeconds));
        if (newest.verification.outcome == Verification::Failed)
            find(StatusReport::Critical, FailedVerificationText(newest.verification.when, newest.verification.reason));
        else if (newest.verification.outcome == Verification::Never) {
            // Looks among the generations only, since the newest is the very one that lacks a
            // verification.
            const BackupFile* const verified = NewestVerifiedGeneration(facts);
            find(StatusReport::Warning,
                 verified ? NeverVerifiedSinceText(verified->path, verified->verification.when) : kNeverVerified);
        } else if (newest.verification.outcome == Verification::Unreadable)
            find(StatusReport::Unknown,
                 VerificationUnreadableText(newest.path, newest.verification.reason, ReadAccessFix(newest.path)));
        performance << QStringLiteral("idade=%1s;%2;%3").arg(age).arg(limits.warnAgeSeconds).arg(limits.maxAgeSeconds)
                    << QStringLiteral("tamanho=%1B").arg(newest.size);
    }
    // Free space that could not be read is no finding; its figure is just left out.
    if (facts.free) {
        try {
            // Raises when the room falls short, and the message becomes the reason. It is only a
            // warning because it concerns the next backup, not those already there.
            RequireRoom(DirectoryPart(facts.backup), facts.needed, *facts.free);
        } catch (const Exception& shortfall) {
            find(StatusReport::Warning, shortfall.Message());
        }
        performance << QStringLiteral("livre=%1B").arg(*facts.free);
    }

    // Damage found in the database outlives every backup made of it since.
    const Validation& validation = facts.validation;
    // An unreadable validation record does not change the status; it only gets a line in the long
    // output.
    if (validation.outcome == Validation::Damaged)
        find(StatusReport::Critical,
             DamagedDatabaseText(validation.when, validation.errors, validation.summary,
                                 DamagedDatabaseRescueText(facts.database, QStringLiteral("N"))));
    if (validation.outcome == Validation::Clean || validation.outcome == Validation::Damaged)
        performance << QStringLiteral("erros_validacao=%1").arg(validation.errors);

    QString copySummary;
    if (facts.copies) JudgeCopies(*facts.copies, limits, now, find, performance, copySummary);

    // Without reasons there must be a newest backup, as its absence always adds one, so the
    // dereference holds. Its verification must also have passed, as the other outcomes each add a
    // finding, so there is a verification date to show.
    if (reasons.isEmpty())
        reasons << BackupSummaryText(facts.newest->path, facts.newest->written, age, facts.newest->verification.when) +
                       copySummary;
    // The first line has the form "WARNING - reason; reason | idade=90000s;86400;93600
    // tamanho=1024B"; the bar is left out when there are no figures.
    QStringList lines{StatusKeyword(code) + QStringLiteral(" - ") + reasons.join(QStringLiteral("; ")) +
                      (performance.isEmpty() ? QString() : QStringLiteral(" | ") + performance.join(u' '))};
    if (facts.newest) lines << LineOf(*facts.newest);
    // The lists are stored oldest first and walked backwards, so each group is printed newest
    // first.
    for (auto failed = facts.failed.crbegin(); failed != facts.failed.crend(); ++failed) lines << LineOf(*failed);
    for (auto generation = facts.generations.crbegin(); generation != facts.generations.crend(); ++generation)
        lines << LineOf(*generation);
    if (validation.outcome == Validation::Clean || validation.outcome == Validation::Damaged)
        lines << ValidationLine(facts.database, validation.when, validation.errors);
    else if (validation.outcome == Validation::Unreadable)
        lines << UnreadableValidationLine(facts.database, validation.summary);
    // Copies carry no verification of their own here, so they get a different line from the
    // backups.
    if (facts.copies)
        for (auto copy = facts.copies->good.crbegin(); copy != facts.copies->good.crend(); ++copy)
            lines << CopyLine(copy->path, copy->written, SizeText(copy->size, Rounding::Up));
    return {code, lines.join(u'\n')};
}

StatusReport UnknownStatus(const QString& reason)
{
    return {StatusReport::Unknown, StatusKeyword(StatusReport::Unknown) + QStringLiteral(" - ") + reason};
}

StatusReport CheckBackups(const QString& database, const StatusLimits& limits, const QString& copies)
{
    try {
        return JudgeBackups(GatherBackupFacts(database, copies), limits, QDateTime::currentDateTime());
    } catch (const Exception& failure) {
        // An account that may not read the folder learns which group may.
        const QString folder = DirectoryPart(database);
        // A readable folder means that the failure has another cause, and advice about its group
        // would mislead.
        if (QFileInfo(folder).isReadable()) return UnknownStatus(failure.Message());
        return UnknownStatus(FolderUnreadableFixText(failure.Message(), ReadAccessFix(folder)));
    }
}
