#pragma once

#include "run/FrontEnd.h"
#include "run/MaintenanceLogic.h"

#include <QStringList>

#include <array>
#include <deque>
#include <functional>
#include <vector>

// A front end of the logic for its tests: they set what the user typed and chose and
// the answers to the questions, and read back what the logic showed, logged, changed and
// which service jobs it called. The window's own steps around the logic (its dialog's
// hook, emptying its log, Start enabled again) are the window's tests'.
class ScriptedFrontEnd : public FrontEnd {
public:
    explicit ScriptedFrontEnd(PasswordSettings& passwords);

    // Identifies `path` as the file accepted in the dialog and typed in the path field.
    void Choose(const QString& path);
    // The Start command with `procedure`, the fields as they stand; whatever its path, it
    // must return the outcome it showed last.
    void Start(Procedure procedure);
    // Whether the Start command with `procedure` now asks for the file to be chosen
    // again, and does nothing else: no names of an earlier identification are left.
    bool AsksForANewChoice(Procedure procedure);

    MaintenanceLogic logic;

    // What the user typed (the port as the window reads its field), chose and will answer.
    int port = 0;
    QString dirBanco;
    std::deque<bool> confirmAnswers;
    std::deque<bool> rescueAnswers; // the rescue's offers; declined once none is left
    bool stopRequested = false; // as a stop signal sets it

    // What the front end shows: the logic's lines and the server's, since the last Start.
    QStringList log;
    std::array<bool, kSystemLabelCount> bold{};
    bool startEnabled = true;
    bool exitEnabled = true;
    // Every call of the logic, in order: "notice: <text>", "error: <text>",
    // "info: <text>", "stopped: <text>", "confirm: <text>", "rescue: <text>", "log: <line>",
    // "start off" (preparing), "buttons off" (working), "buttons on" (idle).
    QStringList events;
    // Each service job the logic began, in order, and whether one runs now.
    std::vector<Job> jobs;
    bool jobRunning = false;
    // Every progress the logic reported, in order.
    std::vector<Progress> progress;
    std::vector<qsizetype> progressAt; // the length of `log` when each progress came
    // Called after each event is recorded, and as each job begins, to look at the world
    // at that moment.
    std::function<void(const QString& event)> onEvent;
    std::function<void(Job job)> onJob;

    QStringList Events(const QString& kind) const; // the texts of one kind of event
    int BoldCount() const;

private:
    void Log(const QString& line) override;
    void JobRunning(Job job, bool running) override;
    void ServerLine(Job job, const QString& line) override;
    void ShowProgress(const Progress& progress) override;
    void Show(const Outcome& outcome) override;
    bool Ask(const QString& question) override;
    bool OfferRescue(const QString& question) override;
    void SetActivity(Activity activity) override;
    void Recognised(std::optional<SystemLabel> system) override;
    bool StopRequested() const override { return stopRequested; }

    void Record(const QString& event);

    std::optional<Outcome> shown_; // the last outcome shown by the running Start command
};
