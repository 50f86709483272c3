#pragma once

#include "names/SystemLabel.h"

#include <QString>
#include <QStringList>

#include <optional>

// One row of the table of databases that the program recognises by file name.
struct RecognisedDatabase {
    bool matchesFirstFive; // compare the first five characters, else the whole name
    const char16_t* matchText;
    const char16_t* baseName;
    bool takesYear; // the year text goes into exer
    const char16_t* account;
    SystemLabel label;
};

// The names the table recognises, in its order: a whole name ("DUV"), or the first five
// characters and "…" ("KORV2…").
QStringList RecognisedNames();

// The first row that matches an identified name, or nullptr.
const RecognisedDatabase* FindRecognisedDatabase(const QString& identifiedName);

// What the name of a chosen file tells: its row, and the base name and year suffix of
// the files built beside it.
struct Identification {
    const RecognisedDatabase* row;
    QString nomeBanco;
    QString exer;
};

// The identification of the file at `path`, a kept generation standing for the backup
// it dates; nothing for a file that is not recognised.
std::optional<Identification> IdentifyFile(const QString& path);
