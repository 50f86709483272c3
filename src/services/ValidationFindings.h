#pragma once

#include <QString>
#include <QStringList>

// What the server's online validation reported: its lines that tell an error, without
// their time, and how many they are. The job ends as a success whatever it found.
class ValidationFindings {
public:
    void Clear() { errors_.clear(); }
    // One line of the report, as it came ("16:53:37.72 Error: Page 236 wrong type ...").
    void Note(const QString& line);

    const QStringList& Errors() const { return errors_; }

private:
    QStringList errors_;
};

// Whether the server's failure text tells that it could not read the database's own pages
// ("database file appears corrupt", an internal consistency check), rather than that it
// could not be reached, refused the login or could not find or open the file.
bool TellsDamage(const QString& failure);
