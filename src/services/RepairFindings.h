#pragma once

#include <QString>
#include <QStringList>

// What the repair service's summary counted ("Number of data page errors : 5"): the lines
// of its counts, in the server's words, and whether any counts an error (rather than a
// warning). A validation that found nothing writes no summary.
class RepairFindings {
public:
    // One line of the repair's output, as it came.
    void Note(const QString& line);
    // The text of the job's failure: a validation that found errors ends with its summary
    // as the failure ("Summary of validation errors", then the counts). Whether it was that
    // summary, whose counts are then kept.
    bool NoteFailure(const QString& failure);

    const QStringList& Counts() const { return counts_; }
    bool FoundErrors() const { return errors_; }

private:
    QStringList counts_;
    bool errors_ = false;
};
