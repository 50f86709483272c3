#pragma once

#include <QString>

// The accounts and files of the recognised databases that the server suites use most.
inline const QString kDuvAccount = QStringLiteral("QMTDUV");
inline const QString kDuvDatabase = QStringLiteral("DUV.FDB");
inline const QString kDuvBackup = QStringLiteral("DUV.FBK");
inline const QString kKorvAccount = QStringLiteral("MKLHEUR2");
