#pragma once

#include "names/SystemLabel.h"
#include "progress/JobProgress.h"

#include <QString>

#include <optional>

// How a step of the maintenance logic ended, for its front end to show.
struct Outcome {
    enum Kind { Notice, Success, Failure, Stopped }; // Stopped: a procedure a stop ended
    Kind kind;
    QString text;         // with the logic's line breaks (LineEnds.h)
    bool stopped = false; // a stop signal ended the run: there may be no one to read a box
};

// Where the front end stands while the Start command runs.
enum class Activity {
    Idle,      // nothing runs
    Preparing, // a procedure is about to start: its question, its database's lock
    Working,   // a procedure runs; nothing may start or end the program
};

// What the maintenance logic asks of whoever runs it, the window or the command, and
// all it asks: it never sees a dialog, a button or a label.
class FrontEnd {
public:
    virtual ~FrontEnd() = default;

    // A line of the log of the logic's own: a banner, a closing line.
    virtual void Log(const QString& line) = 0;
    // A service job of the run has begun (true), or has ended (false) whatever way it
    // ended: the window shows its busy pointer meanwhile.
    virtual void JobRunning(Job job, bool running) = 0;
    // A line of the server's output from the running job.
    virtual void ServerLine(Job job, const QString& line) = 0;
    // How far the running procedure is, after a line of the server or a second without one.
    virtual void ShowProgress(const Progress& progress) = 0;
    // A notice, or the outcome of a procedure.
    virtual void Show(const Outcome& outcome) = 0;
    // A yes/no question; true for yes.
    virtual bool Ask(const QString& question) = 0;
    // After the error box of a restore that failed for its backup's own data: whether
    // the user wants the rescue that `question` offers now. A front end with no one to
    // ask declines, and the error it showed names the command.
    virtual bool OfferRescue(const QString& question) = 0;
    virtual void SetActivity(Activity activity) = 0;
    // The system the chosen file belongs to; nothing when the file was not recognised.
    virtual void Recognised(std::optional<SystemLabel> system) = 0;
    // True once a stop signal arrived: the running service call finishes, no further
    // step starts, and the outcome comes with `stopped` set.
    virtual bool StopRequested() const = 0;
};
