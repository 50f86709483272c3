#pragma once

#include "progress/JobProgress.h"

#include <QString>

// How far the server's online validation is. Its report takes the database's own tables
// one after another ("Relation 129 (T2)"), so the share of them begun is the measure; their
// sizes are not known, so no time left is told. Without the number of tables, nothing is.
class ValidationProgress {
public:
    explicit ValidationProgress(int tables) : tables_(tables) {}
    // One line of the report, as it came.
    void Note(const QString& line);
    Progress Current() const;

private:
    int tables_;
    int begun_ = 0;
    bool finished_ = false;
};
