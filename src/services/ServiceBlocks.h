#pragma once

#include <QByteArray>
#include <QFlags>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

// The byte blocks a service call sends. The service manager's name goes in the locale's
// narrow character set, file names as the file system's bytes, the login in UTF-8.

enum TIBProtocol { ipLocal, ipTCPIP };

// A restore's options, as the component's set names them: replace an existing database
// (else create one), leave every index inactive, take the data without its validity
// checks, and commit each table's data on its own.
enum TFDIBRestoreOption { roReplace = 0x1, roDeactivateIdx = 0x2, roNoValidity = 0x4, roOneAtATime = 0x8 };
using TFDIBRestoreOptions = QFlags<TFDIBRestoreOption>;
Q_DECLARE_OPERATORS_FOR_FLAGS(TFDIBRestoreOptions)

// "localhost/3050:service_mgr"; the port is left out when it is 0.
QByteArray ServiceManagerName(const QString& host, int32_t port, TIBProtocol protocol);

// Version 2 service parameter block with the login (empty texts are left out, longer
// ones cut to 255 bytes), then isc_spb_utf8_filename: the client library takes the
// texts of this call's blocks as they are, whatever the locale.
QByteArray AttachBlock(const QString& userName, const QString& password);

// Raises EConvertError when an entry's length after "=" is not a whole number.
// `parallelWorkers` (Firebird 5.0 and later) is sent only when above 0. `noGarbageCollect`
// leaves the record versions it reads where they are, as a damaged database needs.
QByteArray BackupStartBlock(const QString& database, const QStringList& backupFiles, bool verbose,
                            uint32_t parallelWorkers = 0, bool noGarbageCollect = false);

// What attaches to a database to read its state back: "localhost/3050:" and the file
// name as the file system's bytes, then the login (as in the attach block), the UTF-8
// character set, its database triggers left alone, and isc_dpb_utf8_filename, so
// that the client library takes the name as it is, whatever the locale. `asUtility`
// attaches as the backup utility does, which a database in single-user maintenance
// under a restore lets in.
QByteArray DatabaseConnectionName(const QString& host, int32_t port, const QString& database);
QByteArray DatabaseAttachBlock(const QString& userName, const QString& password, bool asUtility = false);

// The entries of a list of backup files that name one (blank ones are left out).
QStringList FilledEntries(const QStringList& backupFiles);

QByteArray RestoreStartBlock(const QStringList& backupFiles, const QString& database, bool verbose,
                             TFDIBRestoreOptions options, uint32_t parallelWorkers = 0);

// The properties action that brings `database` back online from any shutdown.
QByteArray OnlineStartBlock(const QString& database);

// The server's online validation of `database` (Firebird 3.0 and later), which takes no
// exclusive access: its users keep working.
QByteArray ValidationStartBlock(const QString& database);

// The repair service on `database`, which it attaches to alone: a full validation of
// every page and record, or the mend that marks what it cannot read as free so that a
// backup can read the rest. Every release from 2.5 has it.
enum class RepairAction { ValidateFull, Mend };
QByteArray RepairStartBlock(const QString& database, RepairAction action);

// What a service query sends: a wait of one second for output, then, when the job asked
// for input, the part of it sent now (an empty part ends the input).
QByteArray QuerySendBlock(const std::optional<QByteArray>& inputPart = std::nullopt);
// The most input one query can send: a send block's length is two bytes, and the block
// also holds the wait (7 bytes) and the part's tag and length (3). The server asks for
// more at a time, so each query sends as much as this.
constexpr qsizetype kLargestInputPart = 65535 - 7 - 3;
