#pragma once

#include "FileCopy.h"

#include <QString>

#include <optional>

// Copies `source` to `target`, replacing a file of that name. The copy is written
// beside the target under a temporary name and then renamed over it, so a failed
// copy leaves an earlier target as it was. The copy has the source's permissions and
// is on the disk before it takes the name. Returns the reason of a failure; `way`,
// when given, tells how the content was copied.
std::optional<QString> CopyFileReplacing(const QString& source, const QString& target, CopyWay* way = nullptr);

// Renames `source` over `target` in one step. Returns the reason of a failure; both
// files then stay as they were.
std::optional<QString> MoveReplacing(const QString& source, const QString& target);

// `prefix` + a random part + `suffix`, naming no existing file (nor link).
QString UnusedFileName(const QString& prefix, const QString& suffix);
