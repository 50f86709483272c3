#pragma once

#include <QByteArray>
#include <QString>

// What of rclone's standard error may reach the user, the journal and the log: its
// error lines only, without their time stamps, with any "user:password@" of an address
// masked, at most the last three, joined by "; ". Empty when there is none.
QString RcloneErrors(const QByteArray& standardError);
