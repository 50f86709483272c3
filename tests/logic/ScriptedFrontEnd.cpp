#include "ScriptedFrontEnd.h"

#include <gtest/gtest.h>

#include <algorithm>

ScriptedFrontEnd::ScriptedFrontEnd(PasswordSettings& passwords) : logic(*this, passwords) {}

void ScriptedFrontEnd::Choose(const QString& path)
{
    dialogPath = path;
    dirBanco = path;
    logic.ValidaSistema(path);
}

void ScriptedFrontEnd::Start(Procedure procedure)
{
    log.clear();
    logic.Start({port, dirBanco, dialogPath, procedure});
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

void ScriptedFrontEnd::JobReady(Job job, FbService& service)
{
    const auto* restore = dynamic_cast<const FbRestore*>(&service);
    jobs.push_back({job, service.UserName, service.Password, service.Port, service.Verbose, service.Database,
                    service.BackupFiles, restore ? restore->Options : TFDIBRestoreOptions()});
}

void ScriptedFrontEnd::ServerLine(Job /*job*/, const QString& line) { Log(line); }

void ScriptedFrontEnd::ShowProgress(const Progress& shown)
{
    progress.push_back(shown);
    progressAt.push_back(log.size());
}

void ScriptedFrontEnd::Show(const Outcome& outcome)
{
    static const char* const kKinds[] = {"notice: ", "info: ", "error: "};
    Record((outcome.stopped ? QStringLiteral("stopped: ") : QLatin1String(kKinds[outcome.kind])) + outcome.text);
}

bool ScriptedFrontEnd::Ask(const QString& question)
{
    Record(QStringLiteral("confirm: ") + question);
    if (confirmAnswers.empty()) {
        ADD_FAILURE() << "a question without a scripted answer";
        return false;
    }
    const bool answer = confirmAnswers.front();
    confirmAnswers.pop_front();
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
