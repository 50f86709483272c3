#pragma once

#include <QString>

// What the last identification of a chosen file found, which the next run logs in with
// and builds its names from; all empty at start. The folder of those names (dirbkp) is
// the run's own (RunNames.h), as are its times (RunClock).
struct SelectionState {
    QString usuario;   // login account of the identified database
    QString senha;     // its password, from the password settings
    QString passwordFile;    // where the password was looked up
    QString passwordProblem; // why there is none, when there is none
    QString nomeBanco; // base name of the output files
    QString exer;      // year suffix of the year-suffixed database
};
