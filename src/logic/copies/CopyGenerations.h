#pragma once

#include "copies/CopyDestination.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// The names of a backup's copies at a destination. Every copy has its backup's dated
// name (GenerationNames.h), "KORV2021.2026-12-15T0300.FBK" for the backup KORV2021.FBK
// written then; it is written as that name and ".parcial", and it is a good copy only
// once its checksum file (Checksum.h) is beside it.

QString PartialName(const QString& copy);

// The name for a copy of `backup` (a file name) written at `written`: its dated name,
// with the seconds, then the milliseconds, when a file at the destination has it.
QString NewCopyName(const QString& backup, const QDateTime& written, const QList<DestinationFile>& files);

// `backup`'s good copies among the destination's files, oldest first.
QList<DestinationFile> GoodCopies(const QString& backup, const QList<DestinationFile>& files);

// What goes so that the `keep` newest good copies of `backup` stay: every copy older
// than the oldest of them, good or not, and its checksum file, the copy first.
QStringList CopiesToPrune(const QString& backup, const QList<DestinationFile>& files, int keep);

// What earlier copies of `backup` left half-written (a run that lost its destination
// could not remove them): partial files of generations older than `copy`, the copy just
// made. A newer one may be another run's, still being written.
QStringList LeftPartials(const QString& backup, const QList<DestinationFile>& files, const QString& copy);

// What goes once `copy`, a failed backup of `backup` (FailedBackupName), is sent: the
// other failed copies of `backup`, their checksum files and what their sending left;
// all of them with an empty `copy`, once a good copy is sent.
QStringList OtherFailedCopies(const QString& backup, const QList<DestinationFile>& files, const QString& copy);
