/*
 * Copies the database aside before a restore and settles afterwards what becomes of the copy. The
 * constructor records the file's identity, makes the copy and reads its header; Discard drops the
 * copy after a success, while Recover compares the path with identity and header to choose between
 * dropping it and renaming it back. An empty kept_ means that there is no copy to settle, and the
 * methods branch on it.
 */
#include "files/DatabaseSafetyCopy.h"

#include "Exception.h"
#include "files/FileContents.h"
#include "files/FileOperations.h"
#include "names/PathTexts.h"
#include "texts/ErrnoText.h"
#include "texts/LogicTexts.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// "KORV2021.FDB" keeps its old database as "KORV2021.ANTERIOR-XXXXXXXX.FDB".
QString KeptName(const QString& database)
{
    const PathAndType name = SplitFileType(database);
    return UnusedFileName(name.stem + QStringLiteral(".ANTERIOR-"), name.type);
}

} // namespace

DatabaseSafetyCopy::DatabaseSafetyCopy(const QString& database,
                                       const std::function<void(const QString& kept)>& beforeCopy)
    : database_(database)
{
    pin_ = ::open(QFile::encodeName(database).constData(), O_RDONLY | O_CLOEXEC);
    if (pin_ < 0) {
        if (errno == ENOENT) return; // nothing to lose
        throw Exception(SafetyCopyFailedText(database, ErrnoText()));
    }
    const auto identity = IdentityOf(pin_);
    if (!identity) {
        // Taken before ReleasePin, whose close may change errno.
        const QString reason = ErrnoText();
        ReleasePin();
        throw Exception(SafetyCopyFailedText(database, reason));
    }
    identity_ = *identity;
    kept_ = KeptName(database);
    try {
        if (beforeCopy) beforeCopy(kept_);
    } catch (const Exception&) {
        kept_.clear();
        // A constructor that throws gets no destructor call, so the descriptor is closed by hand.
        ReleasePin();
        throw;
    }
    try {
        CopyFileReplacing(database, kept_);
    } catch (const Exception& failure) {
        ReleasePin();
        kept_.clear();
        throw Exception(SafetyCopyFailedText(database, failure.Message()));
    }
    if (identity_.hasBirthTime) ReleasePin();
    // Read from the copy, so it describes the very bytes that Recover would put back.
    header_ = ReadDatabaseHeader(kept_);
}

DatabaseSafetyCopy::~DatabaseSafetyCopy() { ReleasePin(); }

void DatabaseSafetyCopy::ReleasePin()
{
    if (pin_ >= 0) ::close(pin_);
    pin_ = -1;
}

void DatabaseSafetyCopy::Discard()
{
    if (!kept_.isEmpty()) QFile::remove(kept_);
    kept_.clear();
}

void DatabaseSafetyCopy::ClearPath()
{
    Q_ASSERT(Holding());
    if (::unlink(QFile::encodeName(database_).constData()) != 0) throw Exception(ErrnoText());
}

bool DatabaseSafetyCopy::Replaced() const
{
    const auto now = IdentityOf(database_);
    // A missing file counts as replaced, so Recover then puts the copy back.
    return !now || *now != identity_;
}

bool DatabaseSafetyCopy::Unwritten() const
{
    if (!header_) return SameContents(database_, kept_);
    const auto now = ReadDatabaseHeader(database_);
    // A header that can no longer be read counts as written over.
    return now && now->SameDatabase(*header_);
}

QString DatabaseSafetyCopy::ReplacedNote() const
{
    if (kept_.isEmpty()) return {};
    // The path holds the restored database by now, whose structure is compared with the earlier
    // one's.
    const auto state = UnopenableState(header_, ReadDatabaseHeader(database_), true);
    return state ? EarlierReplacedLine(database_, *state) : QString();
}

QString DatabaseSafetyCopy::Recover()
{
    if (kept_.isEmpty()) {
        // The restore was to make a new database: what it left is incomplete.
        if (QFileInfo::exists(database_) && QFile::remove(database_)) return PartialDatabaseRemovedText(database_);
        return {};
    }
    // What the failed restore made, read before it goes: its structure is the server's own.
    const auto made = ReadDatabaseHeader(database_);
    QString text;
    if (!Replaced() && Unwritten()) {
        // Still the database it was; the server's counters may have moved since the copy.
        text = SameContents(database_, kept_) ? DatabaseUnchangedText(database_) : DatabaseNotReplacedText(database_);
        // Only after the comparison above, which still reads the copy.
        Discard();
    } else {
        try {
            MoveReplacing(kept_, database_);
        } catch (const Exception& failure) {
            // kept_ stays set here, so Holding() still reports the copy and a later Recover can
            // try again.
            return DatabaseNotPutBackText(database_, failure.Message(), kept_, QFileInfo::exists(database_));
        }
        text = DatabasePutBackText(database_);
        // The rename used up the copy's name; with kept_ empty, Discard has nothing to remove.
        kept_.clear();
    }
    return text + UnopenableNote(header_, made);
}
