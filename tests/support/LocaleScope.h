#pragma once

#include <clocale>
#include <stdexcept>
#include <string>

// Sets the character-type locale for one test and puts the old one back.
class LocaleScope {
public:
    explicit LocaleScope(const char* name) : old_(setlocale(LC_CTYPE, nullptr))
    {
        if (!setlocale(LC_CTYPE, name)) throw std::runtime_error(std::string("no locale ") + name);
    }
    ~LocaleScope() { setlocale(LC_CTYPE, old_.c_str()); }
    LocaleScope(const LocaleScope&) = delete;
    LocaleScope& operator=(const LocaleScope&) = delete;

private:
    std::string old_;
};
