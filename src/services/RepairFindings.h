#pragma once

#include <QString>
#include <QStringList>

// What the repair service's summary counted ("Number of data page errors : 5"): the lines
// of its counts, in the server's words, their spaces made single. A validation that found
// nothing writes no summary.
class RepairFindings {
public:
    // One line of the repair's output, as it came (2.5 writes its summary so).
    void Note(const QString& line);
    // The text of the job's failure: a validation that found errors on 3.0 and later ends
    // with its summary as the failure ("Summary of validation errors", then the counts).
    // Whether it was that summary, whose counts are then kept.
    bool NoteFailure(const QString& failure);

    const QStringList& Counts() const { return counts_; }

private:
    QStringList counts_;
};
