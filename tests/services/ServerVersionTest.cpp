// The server's release, read from the service manager's answer.
#include "ServerVersion.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Builds an answer as the reader expects it: the tag, the text's length with the low byte first,
// the text, then a 1 and sixteen zeros. "Firebird" starts with 55, 8, 0.
std::string Answer(const std::string& text, int tag = 55)
{
    std::string answer{char(tag), char(text.size() & 0xff), char(text.size() >> 8)};
    return answer + text + char(1) + std::string(16, '\0');
}

struct VersionCase {
    const char* name;
    std::string answer;
    int major, minor;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// struct's raw bytes.
void PrintTo(const VersionCase& c, std::ostream* out) { *out << c.name; }

class VersionAnswer : public testing::TestWithParam<VersionCase> {};

TEST_P(VersionAnswer, GivesTheReleaseOrNone)
{
    const VersionCase& c = GetParam();
    // The size goes along because the answer holds zero bytes, the length's high byte among them.
    const ServerVersion version = ReadVersionAnswer(c.answer.data(), qsizetype(c.answer.size()));
    EXPECT_EQ(version.major, c.major);
    EXPECT_EQ(version.minor, c.minor);
}

// 0.0 stands for no release found. The length 0xff 0x7f claims 32767 bytes where two follow.
INSTANTIATE_TEST_SUITE_P(
    Answers, VersionAnswer,
    testing::Values(VersionCase{"firebird25", Answer("LI-V2.5.9.27139 Firebird 2.5"), 2, 5},
                    VersionCase{"firebird30", Answer("LI-V3.0.11.33703 Firebird 3.0"), 3, 0},
                    VersionCase{"firebird50", Answer("LI-V5.0.4.1812 Firebird 5.0"), 5, 0},
                    VersionCase{"test_build", Answer("LI-T6.0.0.1 Firebird 6.0 Initial"), 6, 0},
                    VersionCase{"no_numbers", Answer("Firebird"), 0, 0},
                    VersionCase{"another_item", Answer("LI-V3.0.11.33703 Firebird 3.0", 62), 0, 0},
                    // A length past the buffer is never read.
                    VersionCase{"length_past_the_end", std::string{char(55), char(0xff), char(0x7f), 'L', 'I'}, 0, 0},
                    VersionCase{"empty", std::string(), 0, 0}),
    [](const testing::TestParamInfo<VersionCase>& info) { return std::string(info.param.name); });

} // namespace
