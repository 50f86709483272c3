#pragma once

#include "run/ProcedureTable.h"

#include <QString>

#include <gtest/gtest.h>

#include <ostream>

// A file chosen for a procedure, with the banner and the error heading the procedure shows.
struct ProcedureCase {
    const char16_t* name;
    Procedure procedure;
    const QString* banner;
    const QString* heading;
};

inline void PrintTo(const ProcedureCase& c, std::ostream* out)
{
    *out << testing::PrintToString(c.name) << " with procedure " << RowOf(c.procedure).word;
}
