/*
 * Plays the user and the screen for the maintenance logic: the logic calls back into the overrides
 * here, which update the visible state and pass a line of text to Record. Tests fill the answer
 * queues first, then run Choose and Start, and read the results. Start empties the log but not the
 * events, which pile up across commands unless a test clears them.
 */
#include "ScriptedFrontEnd.h"

#include "texts/LogicTexts.h"

#include <gtest/gtest.h>

#include <algorithm>

// The logic is the first member, so it is built before the log, the events and the queues; its
// constructor must not call back into this object.
ScriptedFrontEnd::ScriptedFrontEnd(PasswordSettings& passwords) : logic(*this, passwords) {}

void ScriptedFrontEnd::Choose(const QString& path)
{
    dirBanco = path;
    logic.ValidaSistema(path);
}

namespace {

std::string Described(const std::optional<Outcome>& outcome)
{
    if (!outcome) return "nothing";
    return testing::PrintToString(int(outcome->kind)) + (outcome->stopped ? " stopped: " : ": ") +
           outcome->text.toStdString();
}

} // namespace

void ScriptedFrontEnd::Start(Procedure procedure)
{
    log.clear();
    // Without this reset, an outcome shown by an earlier command could match one returned now but
    // never shown.
    shown_.reset();
    const std::optional<Outcome> returned = logic.Start({port, dirBanco, procedure});
    EXPECT_EQ(Described(returned), Described(shown_)) << "the Start command returned another outcome than it showed";
}

bool ScriptedFrontEnd::AsksForANewChoice(Procedure procedure)
{
    events.clear();
    Start(procedure);
    return events == QStringList{QStringLiteral("notice: ") + kChooseNotice};
}

QStringList ScriptedFrontEnd::Events(const QString& kind) const
{
    const QString prefix = kind + QStringLiteral(": ");
    QStringList texts;
    for (const QString& event : events)
        if (event.startsWith(prefix)) texts << event.mid(prefix.size());
    return texts;
}

int ScriptedFrontEnd::BoldCount() const { return int(std::count(bold.begin(), bold.end(), true)); }

void ScriptedFrontEnd::Log(const QString& line)
{
    log << line;
    Record(QStringLiteral("log: ") + line);
}

void ScriptedFrontEnd::JobRunning(Job job, bool running)
{
    // Calls must alternate between true and false, since a repeated value fails the test.
    EXPECT_NE(jobRunning, running) << "a job began while another ran, or ended twice";
    jobRunning = running;
    if (!running) return;
    jobs.push_back(job);
    if (onJob) onJob(job);
}

void ScriptedFrontEnd::ServerLine(Job /*job*/, const QString& line) { Log(line); }

void ScriptedFrontEnd::ShowProgress(const Progress& shown)
{
    progress.push_back(shown);
    // With three lines logged so far this stores 3, the index of the next line.
    progressAt.push_back(log.size());
}

void ScriptedFrontEnd::Show(const Outcome& outcome)
{
    shown_ = outcome;
    // Indexed by the outcome's kind, so the order must follow that enum; a stopped outcome skips
    // the table.
    static const char* const kKinds[] = {"notice: ", "info: ", "error: ", "stopped: "};
    Record((outcome.stopped ? QStringLiteral("stopped: ") : QLatin1String(kKinds[outcome.kind])) + outcome.text);
}

bool ScriptedFrontEnd::Ask(const QString& question)
{
    // Recorded before the queue is read, so an onEvent hook can still supply the answer.
    Record(QStringLiteral("confirm: ") + question);
    if (confirmAnswers.empty()) {
        ADD_FAILURE() << "a question without a scripted answer";
        return false;
    }
    const bool answer = confirmAnswers.front();
    confirmAnswers.pop_front();
    return answer;
}

bool ScriptedFrontEnd::OfferRescue(const QString& question)
{
    Record(QStringLiteral("rescue: ") + question);
    if (rescueAnswers.empty()) return false;
    const bool answer = rescueAnswers.front();
    rescueAnswers.pop_front();
    return answer;
}

void ScriptedFrontEnd::SetActivity(Activity activity)
{
    switch (activity) {
    case Activity::Idle:
        startEnabled = exitEnabled = true;
        Record(QStringLiteral("buttons on"));
        break;
    case Activity::Preparing:
        startEnabled = false;
        Record(QStringLiteral("start off"));
        break;
    case Activity::Working:
        startEnabled = exitEnabled = false;
        Record(QStringLiteral("buttons off"));
        break;
    }
}

void ScriptedFrontEnd::Recognised(std::optional<SystemLabel> system)
{
    bold.fill(false);
    if (system) bold[size_t(*system)] = true;
}

void ScriptedFrontEnd::Record(const QString& event)
{
    events << event;
    if (onEvent) onEvent(event);
}
