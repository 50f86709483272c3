#pragma once

#include "PasswordSettings.h"

#include <QMap>
#include <QTemporaryDir>

// A password settings file of the test's own, readable by its owner alone.
class PasswordFile {
public:
    explicit PasswordFile(const QMap<QString, QString>& passwords);

private:
    QTemporaryDir dir_;

public:
    PasswordSettings settings;
};

// A password for each of the five accounts that the recognised databases use.
QMap<QString, QString> AllAccounts(const QString& password);
