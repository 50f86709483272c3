#pragma once

#include <QString>

// The text with the letters a to z in upper case and every other character unchanged,
// whatever the locale: the systems' file names and Firebird's account names are
// compared so, and an accented letter must stay as it is to match them exactly.
inline QString UpperCaseAToZ(QString text)
{
    for (QChar& c : text)
        if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - u'a' + u'A');
    return text;
}
