#include "texts/Utf8CharacterType.h"

#include <clocale>
#include <cstdlib>
#include <string>
#include <strings.h>

#include <langinfo.h>

namespace {

struct Category {
    int id;
    const char* variable;
};

// Every category but LC_CTYPE, as glibc names them.
constexpr Category kOtherCategories[] = {
    {LC_NUMERIC, "LC_NUMERIC"},
    {LC_TIME, "LC_TIME"},
    {LC_COLLATE, "LC_COLLATE"},
    {LC_MONETARY, "LC_MONETARY"},
    {LC_MESSAGES, "LC_MESSAGES"},
    {LC_PAPER, "LC_PAPER"},
    {LC_NAME, "LC_NAME"},
    {LC_ADDRESS, "LC_ADDRESS"},
    {LC_TELEPHONE, "LC_TELEPHONE"},
    {LC_MEASUREMENT, "LC_MEASUREMENT"},
    {LC_IDENTIFICATION, "LC_IDENTIFICATION"},
};

bool IsUtf8(const char* codeset) { return strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "utf8") == 0; }

// As Qt picks it: the same language with UTF-8, else C.UTF-8.
std::string Utf8CharacterType(std::string current)
{
    current = current.substr(0, current.find_first_of(".@"));
    for (const std::string& candidate : {current + ".UTF-8", std::string("C.UTF-8"), std::string("C.utf8")})
        if (const char* set = std::setlocale(LC_CTYPE, candidate.c_str())) return set;
    return {};
}

} // namespace

void UseUtf8CharacterType()
{
    // A name the system lacks leaves every category at C, as it will for Qt.
    std::setlocale(LC_ALL, "");
    if (IsUtf8(nl_langinfo(CODESET))) return;
    const std::string characterType = Utf8CharacterType(std::setlocale(LC_CTYPE, nullptr));
    if (characterType.empty()) return; // no UTF-8 locale at all: Qt's warning is the truth then

    // Each category by name, so that what LC_ALL or LANG gave the others stays theirs.
    for (const Category& category : kOtherCategories) {
        const char* current = std::setlocale(category.id, nullptr);
        ::setenv(category.variable, current ? current : "C", 1);
    }
    ::setenv("LC_CTYPE", characterType.c_str(), 1);
    ::unsetenv("LC_ALL");
    std::setlocale(LC_ALL, "");
}
