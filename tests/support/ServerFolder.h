#pragma once

#include "PrivateFirebird.h"

#include <QStringList>
#include <QTemporaryDir>

// A folder of the test's own on the private Firebird server, and the databases in it:
// each has a table T whose one row holds a marker that tells one state from another.
class ServerFolder {
public:
    // `nameTemplate` ends in XXXXXX, as QTemporaryDir wants it.
    ServerFolder(PrivateFirebird& server, const QString& nameTemplate);

    PrivateFirebird& Server() const { return server_; }
    QString Folder() const { return folder_.path(); }
    QString Path(const QString& name) const { return folder_.filePath(name); }
    // A database owned by `account` whose one row of T holds `marker`; `moreSql` then runs in it.
    void CreateDatabase(const QString& account, const QString& name, const QString& marker,
                        const QString& moreSql = {}) const;
    // The marker that the database holds now.
    QString Marker(const QString& account, const QString& name) const;
    void SetMarker(const QString& account, const QString& name, const QString& marker) const;
    // The names in the folder, dot files included.
    QStringList Files() const;

private:
    PrivateFirebird& server_;
    QTemporaryDir folder_;
};
