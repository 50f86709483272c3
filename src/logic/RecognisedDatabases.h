#pragma once

#include "SystemLabel.h"

#include <QString>

// One row of the table of databases that the program recognises by file name.
struct RecognisedDatabase {
    bool matchesFirstFive; // compare the first five characters, else the whole name
    const char16_t* matchText;
    const char16_t* baseName;
    bool takesYear; // the year text goes into exer
    const char16_t* account;
    SystemLabel label;
};

// The fourteen rows, in the order in which they are tested.
extern const RecognisedDatabase kRecognisedDatabases[kSystemLabelCount];

// The first row that matches an identified name, or nullptr.
const RecognisedDatabase* FindRecognisedDatabase(const QString& identifiedName);
