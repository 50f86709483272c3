#pragma once

#include "PrivateFirebird.h"
#include "ScriptedFrontEnd.h"
#include "ServerFolder.h"
#include "TestPasswords.h"

#include <gtest/gtest.h>

#include <memory>
#include <sys/types.h>

class QProcess;

// A folder of databases on the tests' private Firebird server, the five accounts'
// passwords in the password settings and a scripted front end typed with its port.
class ServerFixture : public testing::Test, public ServerFolder {
protected:
    explicit ServerFixture(PrivateFirebird& server = PrivateFirebird::Shared());

    QByteArray Bytes(const QString& name) const;
    // When the database file was made; a restore makes it anew. (A file's inode number
    // may be reused by the file that replaces it, so it cannot tell.)
    QString CreationDate(const QString& account, const QString& name) const;
    QStringList TemporaryBackups() const;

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
