#pragma once

#include <QString>

// What the maintenance operations share for the life of the program; all empty at start.
struct SelectionState {
    QString dirbkp;    // folder of the file last accepted in the dialog, with its trailing '/'
    QString usuario;   // login account of the identified database
    QString senha;     // its password, from the password settings
    QString nomeBanco; // base name of the output files
    QString exer;      // year suffix of the year-suffixed database
    QString hIni;      // start time of the last procedure, "hh:mm:ss"
    QString hFim;      // end time of the last procedure, "hh:mm:ss"
};
