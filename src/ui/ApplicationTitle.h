#pragma once

#include <QString>

// The title that captions the plain notice: the executable's file name up to its
// first dot, every character after the first in lower case.
QString ApplicationTitleOf(const QString& executablePath);
// The title of this program.
QString ApplicationTitle();
