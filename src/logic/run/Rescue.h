#pragma once

#include <QMap>
#include <QString>

#include <optional>

class Run;
struct RescueDamage;

// Restores `backupFile` into the new database `rescued` beside it, never touching the
// backup nor the working database: first with every index inactive, and where the
// server refuses the data itself, again without validity checks and a table at a time;
// then brings it online if the server left it shut down, and activates its indexes one
// at a time. What could not be activated, what is not enforced and the rows of each
// table go in the run's log and in the report beside the new database
// (RescueReport). A backup made by another step (of a damaged database) starts here as
// well: its `damage` goes in the report, and the rows of each table are then compared
// with `damagedRows`, the damaged database's where they could be counted. On failure or a
// stop nothing of the rescue stays. Raises Exception.
void RescueFromBackup(Run& run, const QString& backupFile, const QString& rescued, const RescueDamage* damage = nullptr,
                      const QMap<QString, std::optional<qint64>>& damagedRows = {});
