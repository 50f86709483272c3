#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

// Earlier backups kept beside the current one under dated names (GenerationNames.h).

// The earlier backups of `backup` in its folder, oldest first.
QStringList Generations(const QString& backup);

// Renames the current `backup`, if there is one, to the dated name of when it was
// written. Returns the reason of a failure; the backup then stays where it was.
std::optional<QString> KeepAsGeneration(const QString& backup);

// Removes all but the `keep` newest earlier backups. Returns the reason of the
// first removal that failed.
std::optional<QString> PruneGenerations(const QString& backup, int keep);
