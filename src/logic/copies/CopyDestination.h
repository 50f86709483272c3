#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

// Where the copies of a database's backups go, off the database's disk: a folder (a
// mounted NAS share, a USB disk) or a remote of the user's rclone configuration
// ("remoto:pasta"). Files there are named without a folder; every operation raises
// Exception with the reason in the user's terms.

struct DestinationFile {
    QString name;
    qint64 size = 0;
};

class CopyDestination {
public:
    virtual ~CopyDestination() = default;

    // The destination as the user names it, and a file there.
    virtual QString Describe() const = 0;
    virtual QString Where(const QString& name) const = 0;

    // The files there; an absent remote folder has none.
    virtual QList<DestinationFile> List() = 0;
    // The bytes that may still be written there; nothing where that cannot be told.
    virtual std::optional<qint64> FreeSpace() = 0;
    // Whether the destination is on the disk of the local file `local`, where a copy
    // would not survive the disk (a USB disk not mounted leaves its empty mount point).
    virtual bool SharesDiskWith(const QString& /*local*/) const { return false; }

    // Writes the whole local file `local` as `name`, replacing a file of that name.
    virtual void Send(const QString& local, const QString& name) = 0;
    // Writes `name` into the local file `local`, which must not exist.
    virtual void Fetch(const QString& name, const QString& local) = 0;
    // The MD5 of `name` as the destination holds it, lower-case hex: read back, never
    // taken from what was sent.
    virtual QString Md5(const QString& name) = 0;
    virtual void Rename(const QString& from, const QString& to) = 0;
    // Removing a file that is not there is no failure.
    virtual void Remove(const QString& name) = 0;
    // A small file's content, written whole under `name` or read back.
    virtual void Write(const QString& name, const QByteArray& content) = 0;
    virtual QByteArray Read(const QString& name) = 0;
};

// What the user typed as a destination, checked for its form alone: an absolute folder,
// or a remote's name and the path in it. The reason when it cannot be used: a remote
// given on the fly (":sftp,host=...:" or "remoto,senha=...:") is refused, so that no
// secret ever stands on a command line.
struct FolderPlace {
    QString folder;
};
struct RemotePlace {
    QString remote; // as the configuration names it, without the colon
    QString path;   // in the remote; may be empty
};
using DestinationPlace = std::variant<FolderPlace, RemotePlace>;
std::variant<DestinationPlace, QString> ParseDestination(const QString& text);

// The destination of `text` (ParseDestination's form). `stopWanted` is asked while a
// long transfer runs; a stop ends it as a failure. Raises Exception when it cannot be
// used: a folder that is not there, a remote that the configuration does not name.
std::unique_ptr<CopyDestination> OpenDestination(const QString& text, std::function<bool()> stopWanted);
