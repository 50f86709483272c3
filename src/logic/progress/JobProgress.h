#pragma once

#include <QtGlobal>

#include <optional>

// The kinds of service job a run calls; a verification's test restore is a Restore. A
// backup and a restore are measured against earlier runs (ProgressEstimate), a validation
// by its tables alone (ValidationProgress).
enum class Job { Backup, Restore, Validation };

// How far the running procedure is, as well as it can be told.
struct Progress {
    // Of the whole procedure, from 0 to 1, and under 1 until the job's closing line;
    // nothing while there is no estimate yet ("estimando…").
    std::optional<double> fraction;
    // The time still to go; nothing while there is no estimate.
    std::optional<qint64> secondsLeft;
};
