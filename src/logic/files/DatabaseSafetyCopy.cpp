/*
 * Puts a database aside before a restore and settles afterwards which file stays. The constructor
 * records the file's identity and copies it; then either Discard drops the copy, or Recover
 * compares identities and moves the copy back if the file was replaced. kept_ carries the state:
 * Recover takes an empty one as a restore into a new name and removes the file at the path, so it
 * must run at most once and never after Discard.
 */
#include "files/DatabaseSafetyCopy.h"

#include "Exception.h"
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
        // Read before ReleasePin, whose close may change errno.
        const QString reason = ErrnoText();
        ReleasePin();
        throw Exception(SafetyCopyFailedText(database, reason));
    }
    identity_ = *identity;
    kept_ = KeptName(database);
    // An exception that leaves a constructor skips the destructor, so the pin has to be closed by
    // hand, here and after a failed copy.
    try {
        if (beforeCopy) beforeCopy(kept_);
    } catch (const Exception&) {
        kept_.clear();
        ReleasePin();
        throw;
    }
    const auto failure = CopyFileReplacing(database, kept_);
    if (failure || identity_.hasBirthTime) ReleasePin();
    if (failure) {
        kept_.clear();
        throw Exception(SafetyCopyFailedText(database, *failure));
    }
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

bool DatabaseSafetyCopy::Replaced() const
{
    // No file at the path counts as replaced too, so Recover then moves the copy back.
    const auto now = IdentityOf(database_);
    return !now || *now != identity_;
}

QString DatabaseSafetyCopy::Recover()
{
    if (kept_.isEmpty()) {
        // The restore was to make a new database: what it left is incomplete.
        if (QFileInfo::exists(database_) && QFile::remove(database_)) return PartialDatabaseRemovedText(database_);
        return {};
    }
    if (!Replaced()) {
        Discard();
        return DatabaseUnchangedText(database_);
    }
    // After a failed move kept_ stays set, so Holding remains true and Kept still tells where the
    // copy is.
    if (const auto failure = MoveReplacing(kept_, database_)) return DatabaseNotPutBackText(database_, *failure, kept_);
    kept_.clear();
    return DatabasePutBackText(database_);
}
