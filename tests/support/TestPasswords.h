#pragma once

#include "passwords/PasswordSettings.h"

#include <QMap>
#include <QStringList>
#include <QTemporaryDir>

// The five login accounts that the recognised databases use.
inline QStringList RecognisedAccounts()
{
    return {QStringLiteral("MKLHEUR2"), QStringLiteral("QMTANEXOS"), QStringLiteral("QMTDUV"), QStringLiteral("QMTMEK"),
            QStringLiteral("SYSDBA")};
}

// A password settings file of the test's own, in a folder of its own.
class TestPasswords {
public:
    TestPasswords() : settings_(dir_.filePath(QStringLiteral("senhas"))) {}

    PasswordSettings& settings() { return settings_; }
    const QString& Path() const { return settings_.Path(); }

    // Writes the file with the given mode (0600 unless told).
    void Write(const QByteArray& content, unsigned mode = 0600) const;
    // One "ACCOUNT=password" line each.
    void Write(const QMap<QString, QString>& passwords) const;

private:
    QTemporaryDir dir_;
    PasswordSettings settings_;
};
