#pragma once

#include "DatabaseState.h"

#include <QList>
#include <QString>

#include <optional>

class FbClientLibrary;

// An index of the database's own tables that is inactive, and the constraint it serves:
// "PRIMARY KEY", "UNIQUE", "FOREIGN KEY", or empty for an index of no constraint, which
// may still be unique.
struct InactiveIndex {
    QString name;
    QString table;
    QString constraintName;
    QString constraintType;
    bool unique = false;
};

// "NAME" as a quoted identifier, its own quotes doubled.
QString QuotedName(const QString& name);
// The statement that activates `index`.
QString ActivateStatement(const QString& index);

// The database's inactive indexes in the order they can be activated: primary keys and
// unique keys first, then plain indexes, then the foreign keys that need them. Raises
// Exception with the server's text.
QList<InactiveIndex> ReadInactiveIndexes(FbClientLibrary& library, const DatabaseAddress& address);

// Activates `index` in a transaction of its own, over an ordinary attachment; the
// server's reason (with the key it gave) when it would not.
std::optional<QString> ActivateIndex(FbClientLibrary& library, const DatabaseAddress& address, const QString& index);
