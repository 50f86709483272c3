#pragma once

#include "FrontEnd.h"
#include "MaintenanceLogic.h"

#include <QStringList>

#include <array>
#include <deque>
#include <functional>

// A front end of the logic for its tests: they set what the user typed and chose and
// the answers to the questions, and read back what the logic showed, logged and changed.
class ScriptedFrontEnd : public FrontEnd {
public:
    explicit ScriptedFrontEnd(PasswordSettings& passwords);

    // Identifies `path`, as the window does once its dialog accepted that file: the
    // path field takes it, and a backup switches the procedure to Restaurar.
    void Choose(const QString& path);
    // The Start command with the procedure chosen, as the window runs it once its
    // fields are filled in: the log is emptied first and Start is enabled last.
    void Start(Procedure procedure);

    MaintenanceLogic logic;

    // What the user typed, chose and will answer.
    QString port;
    QString dirBanco;
    QString dialogPath; // the file the dialog last accepted
    Procedure procedure = Procedure::Backup;
    std::deque<bool> confirmAnswers;
    bool stopRequested = false; // as a stop signal sets it

    // What the front end shows.
    QStringList log;
    std::array<bool, kSystemLabelCount> bold{};
    bool startEnabled = true;
    bool exitEnabled = true;
    // Every call of the logic, in order: "notice: <text>", "error: <text>",
    // "info: <text>", "stopped: <text>", "confirm: <text>", "log: <line>",
    // "start off" (preparing), "buttons off" (working), "buttons on" (idle); and the
    // window's own "clear log" and "start on" around a Start command.
    QStringList events;
    // Called after each event is recorded, to look at the world at that moment.
    std::function<void(const QString& event)> onEvent;

    QStringList Events(const QString& kind) const; // the texts of one kind of event
    int BoldCount() const;

private:
    void Log(const QString& line) override;
    void Show(const Outcome& outcome) override;
    bool Ask(const QString& question) override;
    void SetActivity(Activity activity) override;
    void Recognised(std::optional<SystemLabel> system) override;
    bool StopRequested() const override { return stopRequested; }

    void Record(const QString& event);
};
