#pragma once

#include <QString>

#include <optional>

// The dated names under which earlier backups are kept beside the current one:
// "KORV2021.FBK" keeps them as "KORV2021.2026-12-15T0300.FBK" ("korv2021.fbk" as
// "korv2021.2026-12-15T0300.fbk"). No other file is ever taken for one.

// What a dated name adds to its backup's base name, as a regular expression: the date,
// then the seconds and the milliseconds when an earlier generation had the minute already.
extern const QString kGenerationDatePattern;

// The backup that a dated name is a generation of, ".../KORV2021.FBK" for
// ".../KORV2021.2026-12-15T0300.FBK"; nothing for a name of any other form.
std::optional<QString> GenerationOf(const QString& path);
