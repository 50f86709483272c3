#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

// The dated names under which earlier backups are kept beside the current one:
// "KORV2021.FBK" keeps them as "KORV2021.2026-12-15T0300.FBK" ("korv2021.fbk" as
// "korv2021.2026-12-15T0300.fbk"). No other file is ever taken for one.

// The name of `backup`'s generation of `when` in `format` (one of GenerationDateFormats),
// in `backup`'s folder: ".../KORV2021.FBK" and 15/12/2026 03:00 give
// ".../KORV2021.2026-12-15T0300.FBK".
QString GenerationName(const QString& backup, const QDateTime& when, const QString& format);

// The formats of a dated name, shortest first: the minute, then the seconds, then the
// milliseconds, for a generation whose shorter name is taken.
const QStringList& GenerationDateFormats();

// Whether `text` is the date of a dated name, "2026-12-15T0300" in any of those formats.
bool IsGenerationDate(const QString& text);

// The file names among `names` (no folder) that are `backup`'s generations, ignoring
// case, oldest first.
QStringList GenerationsAmong(const QString& backup, const QStringList& names);

// The date in a generation's file name, local time; nothing for any other name.
std::optional<QDateTime> GenerationDate(const QString& path);

// The backup that a dated name is a generation of, ".../KORV2021.FBK" for
// ".../KORV2021.2026-12-15T0300.FBK"; nothing for a name of any other form.
std::optional<QString> GenerationOf(const QString& path);

// The name under which a backup that failed its verification is kept beside the current
// one: "KORV2021.FBK" written on 15/12/2026 at 03:00 gives ".../KORV2021.FALHOU-2026-12-15T0300.FBK".
// Never taken for a generation, nor for the backup itself.
QString FailedBackupName(const QString& backup, const QDateTime& written);

// The file names among `names` (no folder) that are `backup`'s failed backups, ignoring
// case, oldest first.
QStringList FailedBackupsAmong(const QString& backup, const QStringList& names);

// The backup that a failed backup's name is of, ".../KORV2021.FBK" for
// ".../KORV2021.FALHOU-2026-12-15T0300.FBK"; nothing for a name of any other form.
std::optional<QString> FailedBackupOf(const QString& path);
