#include "texts/Utf8CharacterType.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <langinfo.h>
#include <map>
#include <string>

namespace {

extern "C" char** environ;

// The locale's variables in the environment: LANG and every LC_ one.
std::map<std::string, std::string> LocaleVariables()
{
    std::map<std::string, std::string> variables;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('='));
        if (name == "LANG" || name.rfind("LC_", 0) == 0) variables[name] = text.substr(name.size() + 1);
    }
    return variables;
}

void ClearLocaleVariables()
{
    for (const auto& [name, value] : LocaleVariables()) ::unsetenv(name.c_str());
}

struct LocaleCase {
    const char* name;
    std::map<std::string, std::string> environment; // the locale variables set before
    const char* characterTypeVariable;              // LC_CTYPE after, or null for none
    const char* allVariable;                        // LC_ALL after, or null for none
    const char* time;                               // the LC_TIME category after
};

// The locale variables of the test process, put back after each case.
class Utf8CharacterTypeTest : public testing::TestWithParam<LocaleCase> {
protected:
    void SetUp() override
    {
        saved_ = LocaleVariables();
        ClearLocaleVariables();
        for (const auto& [name, value] : GetParam().environment) ::setenv(name.c_str(), value.c_str(), 1);
    }
    void TearDown() override
    {
        ClearLocaleVariables();
        for (const auto& [name, value] : saved_) ::setenv(name.c_str(), value.c_str(), 1);
        std::setlocale(LC_ALL, "C");
    }

    std::map<std::string, std::string> saved_;
};

std::string Variable(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "<unset>";
}

TEST_P(Utf8CharacterTypeTest, LeavesAUtf8CharacterTypeAndTheOtherCategoriesAsTheyWere)
{
    const LocaleCase& c = GetParam();
    UseUtf8CharacterType();

    EXPECT_STREQ(nl_langinfo(CODESET), "UTF-8");
    EXPECT_EQ(Variable("LC_CTYPE"), c.characterTypeVariable ? c.characterTypeVariable : "<unset>");
    EXPECT_EQ(Variable("LC_ALL"), c.allVariable ? c.allVariable : "<unset>");
    EXPECT_STREQ(std::setlocale(LC_TIME, nullptr), c.time);

    // What Qt does next finds the same.
    std::setlocale(LC_ALL, "C");
    std::setlocale(LC_ALL, "");
    EXPECT_STREQ(nl_langinfo(CODESET), "UTF-8");
    EXPECT_STREQ(std::setlocale(LC_TIME, nullptr), c.time);
}

INSTANTIATE_TEST_SUITE_P(
    Environments, Utf8CharacterTypeTest,
    testing::Values(LocaleCase{"LcAllC", {{"LC_ALL", "C"}, {"LANG", "C.UTF-8"}}, "C.UTF-8", nullptr, "C"},
                    LocaleCase{"NothingSet", {}, "C.UTF-8", nullptr, "C"},
                    LocaleCase{"PosixLang", {{"LANG", "POSIX"}}, "C.UTF-8", nullptr, "C"},
                    // A name the system lacks leaves every category at C.
                    LocaleCase{"UnknownLocale", {{"LC_ALL", "xx_XX.UTF-8"}}, "C.UTF-8", nullptr, "C"},
                    LocaleCase{
                        "OtherCategoryKept", {{"LANG", "C"}, {"LC_TIME", "C.UTF-8"}}, "C.UTF-8", nullptr, "C.UTF-8"},
                    // Already UTF-8: nothing changes.
                    LocaleCase{"Utf8LcAll", {{"LC_ALL", "C.UTF-8"}}, nullptr, "C.UTF-8", "C.UTF-8"},
                    LocaleCase{"Utf8Lang", {{"LANG", "C.UTF-8"}, {"LC_TIME", "C"}}, nullptr, nullptr, "C"}),
    [](const testing::TestParamInfo<LocaleCase>& info) { return std::string(info.param.name); });

} // namespace
