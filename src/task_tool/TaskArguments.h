#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

// What a run of the unattended command was asked to do.
struct TaskArguments {
    int procedure = 0; // a Procedure of the logic
    QString path;      // absolute
    QString port;      // as typed; the logic converts it as the window does
    bool verify = false;
    int keep = -1; // below 0: no earlier backups kept
    bool copy = false;
};

// The arguments after the program's name, or the reason they are not usable.
std::variant<TaskArguments, QString> ParseTaskArguments(const QStringList& arguments);

// The subcommand's name of a procedure.
QString TaskName(int procedure);

// How to call the command, for the user who called it wrongly.
QString TaskUsage();
