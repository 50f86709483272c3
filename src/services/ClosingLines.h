#pragma once

#include <QStringView>

// The lines with which the server's gbak ends a verbose job done in full, and its online
// validation ends.
namespace closing_line {
inline constexpr QStringView kBackup = u"closing file, committing, and finishing";
// 2.5 ends a restore as it finishes its work; later releases write that line too, then
// set the database online and end on that.
inline constexpr QStringView kRestoreWorkDone = u"finishing, closing, and going home";
inline constexpr QStringView kRestoreOnline = u"adjusting the ONLINE and FORCED WRITES flags";
inline constexpr QStringView kValidation = u"Validation finished";
} // namespace closing_line
