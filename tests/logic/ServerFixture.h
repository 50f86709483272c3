#pragma once

#include "PrivateFirebird.h"
#include "ScriptedFrontEnd.h"
#include "TestPasswords.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <sys/types.h>

class QProcess;

// A folder of databases on the tests' private Firebird server, the five accounts'
// passwords in the password settings and a scripted front end typed with its port.
class ServerFixture : public testing::Test {
protected:
    explicit ServerFixture(PrivateFirebird& server = PrivateFirebird::Shared());

    PrivateFirebird& Server() const { return server_; }

    QString Path(const QString& name) const { return folder_.filePath(name); }
    // A database owned by `account` whose one row holds `marker`.
    void CreateDatabase(const QString& account, const QString& name, const QString& marker) const;
    // The marker that the database holds now.
    QString Marker(const QString& account, const QString& name) const;
    void SetMarker(const QString& account, const QString& name, const QString& marker) const;
    QByteArray Bytes(const QString& name) const;
    // When the database file was made; a restore makes it anew. (A file's inode number
    // may be reused by the file that replaces it, so it cannot tell.)
    QString CreationDate(const QString& account, const QString& name) const;
    // The names in the folder, dot files included.
    QStringList Files() const;
    QStringList TemporaryBackups() const;

    PrivateFirebird& server_;
    QTemporaryDir folder_;
    TestPasswords passwords_;
    ScriptedFrontEnd frontEnd_{passwords_.settings()};
};

// An attachment that another program keeps open on a database while it lives.
class HeldAttachment {
public:
    HeldAttachment(PrivateFirebird& server, const QString& account, const QString& path);
    ~HeldAttachment();
    HeldAttachment(const HeldAttachment&) = delete;
    HeldAttachment& operator=(const HeldAttachment&) = delete;

private:
    std::unique_ptr<QProcess> process_;
};
