#pragma once

#include <QFile>
#include <QString>

// A database whose backup does not restore whole: a unique index on a key that takes the
// number of the transaction that reads it. Two rows inserted in two transactions differ,
// while a restore builds the index in one transaction, where they clash (as duplicates
// that a damaged index let in, or keys whose collation changed, do in the field).
// Firebird 3.0 still ends that restore as done and leaves the database offline; 4.0
// fails the job.
namespace unrestorable {

inline const QString kIndex = QStringLiteral("DUPS_U");
// An account that only reads: what the systems' users are to the server.
inline const QString kReader = QStringLiteral("LEITOR");

// What makes a database so, run after its table T is made; `kReader` may read T. The
// file is shared with the shell test of the Debian layout, and names the two above.
inline QString Sql()
{
    QFile file(QStringLiteral(UNRESTORABLE_INDEX_SQL));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) qFatal("cannot read %s", UNRESTORABLE_INDEX_SQL);
    return QString::fromUtf8(file.readAll());
}

} // namespace unrestorable
