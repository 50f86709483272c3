#pragma once

#include <QString>
#include <QStringView>

// What one line of a verbose backup's or restore's output (Firebird 2.5 to 5.0,
// through the Services API) tells of how far the job is.
struct GbakLine {
    enum Kind {
        Other,        // a line that moves no measure
        Detail,       // an indented line of the current step ("    restoring index X")
        TableDeclared,// the table's metadata: "writing table X", "restoring table X"
        TableData,    // a table's records begin: "writing data for table X"
        Records,      // "N records written", "N records restored": the table's count so far
        IndexesBegin, // "creating indexes": the restore's deferred indexes are built
        IndexBuilt,   // "activating and creating deferred index X": X is being built
        Closing,      // the line with which the server finishes the job
    };
    Kind kind = Other;
    QString table;    // TableDeclared, TableData; the index of IndexBuilt
    qint64 count = 0; // Records
};

GbakLine ReadGbakLine(QStringView line);
