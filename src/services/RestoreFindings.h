#pragma once

#include <QString>
#include <QStringList>

// What a restore's verbose output tells of the database it leaves, beyond its closing
// line: the indexes the server set out to activate, and the lines that tell of a part
// of the backup not restored as it was (an index not activated, a record skipped, the
// database left offline). Firebird 3.0 writes such lines and still ends the job as a
// success.
class RestoreFindings {
public:
    void Clear();
    // One line of the server's output, as it came.
    void Note(const QString& line);

    // The indexes the restore activated at its end, by name.
    const QStringList& Activated() const { return activated_; }
    // The server's own words for what went wrong, without the "gbak:" prefix.
    const QStringList& Problems() const { return problems_; }
    // Whether the server refused the backup's own data: an index it could not activate
    // (a duplicate key), or records its validity checks refused.
    bool DataRefused() const;
    // Whether `text`, a line or the server's error, tells of such a refusal: 2.5 ends a
    // restore whose records it refused with the error alone.
    static bool TellsOfRefusedData(const QString& text);

private:
    QStringList activated_;
    QStringList problems_;
};
