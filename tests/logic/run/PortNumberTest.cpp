#include "run/PortNumber.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

struct PortCase {
    const char16_t* typed;
    std::optional<int> port;
};

void PrintTo(const PortCase& c, std::ostream* out) { *out << testing::PrintToString(c.typed); }

class ParsePortTest : public testing::TestWithParam<PortCase> {};

// The window's field and the command's option are read as Delphi reads a whole number;
// what is no port from 1 to 65535 gives nothing, for the front end's notice.
TEST_P(ParsePortTest, ReadsAPortOrNothing)
{
    EXPECT_EQ(ParsePort(QString::fromUtf16(GetParam().typed)), GetParam().port);
}

INSTANTIATE_TEST_SUITE_P(Texts, ParsePortTest,
                         testing::Values(PortCase{u"3050", 3050}, PortCase{u"1", 1}, PortCase{u"65535", 65535},
                                         PortCase{u"$BEA", 3050}, PortCase{u"  +2", 2}, PortCase{u"$2", 2},
                                         PortCase{u"0X2", 2}, PortCase{u"x2", 2}, PortCase{u"abc", std::nullopt},
                                         PortCase{u"3050 ", std::nullopt}, PortCase{u" ", std::nullopt},
                                         PortCase{u"", std::nullopt}, PortCase{u"99999999999", std::nullopt},
                                         PortCase{u"70000", std::nullopt}, PortCase{u"65536", std::nullopt},
                                         PortCase{u"0", std::nullopt}, PortCase{u"-2", std::nullopt}));

} // namespace
