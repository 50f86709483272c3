#pragma once

#include <QtGlobal>

// Sizes in the binary units the texts give them in.
inline constexpr qint64 kKiB = 1024;
inline constexpr qint64 kMiB = 1024 * kKiB;
inline constexpr qint64 kGiB = 1024 * kMiB;
