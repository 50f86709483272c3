/*
 * Pins which texts StrToInt reads as a 32-bit number and which it refuses. Two parameterised
 * suites turn UTF-8 literals into QString and pass them in: one compares the value returned, the
 * other the message of the EConvertError raised. A last test checks that the same error can be
 * caught as Exception.
 */
#include "IntegerText.h"
#include "Exception.h"

#include <gtest/gtest.h>

namespace {

struct Accepted {
    const char* text;
    int32_t value;
};

class StrToIntAccepts : public testing::TestWithParam<Accepted> {};

TEST_P(StrToIntAccepts, ReadsTheValue) { EXPECT_EQ(StrToInt(QString::fromUtf8(GetParam().text)), GetParam().value); }

// Leading blanks and one sign are taken, and the sign stands before a hexadecimal prefix, so -$10
// gives -16. Hexadecimal may fill all 32 bits, which makes $FFFFFFFF -1, while a decimal stops at
// 2147483647.
INSTANTIATE_TEST_SUITE_P(Texts, StrToIntAccepts,
                         testing::Values(Accepted{"3050", 3050}, Accepted{"0", 0}, Accepted{"70000", 70000},
                                         Accepted{"  3050", 3050}, Accepted{"+3050", 3050}, Accepted{"-3050", -3050},
                                         Accepted{" -1", -1}, Accepted{"007", 7}, Accepted{"2147483647", 2147483647},
                                         Accepted{"-2147483648", INT32_MIN}, Accepted{"$BEA", 0xBEA},
                                         Accepted{"$bea", 0xBEA}, Accepted{"x10", 16}, Accepted{"X10", 16},
                                         Accepted{"0x10", 16}, Accepted{"0XfF", 255}, Accepted{"-$10", -16},
                                         Accepted{"$FFFFFFFF", -1}, Accepted{"$7FFFFFFF", 2147483647}));

class StrToIntRefuses : public testing::TestWithParam<const char*> {};

TEST_P(StrToIntRefuses, RaisesTheConversionMessage)
{
    const QString text = QString::fromUtf8(GetParam());
    try {
        StrToInt(text);
        // Reached only when StrToInt returned; without it an accepted text would pass the test
        // unnoticed.
        FAIL() << "accepted " << GetParam();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("'%1' is not a valid integer value").arg(text));
    }
}

// Blanks are refused after the digits, and a tab is refused even in front.
INSTANTIATE_TEST_SUITE_P(Texts, StrToIntRefuses,
                         testing::Values("", "   ", "abc", "30a0", "3050 ", "30 50", "+", "-", "$", "0x", "3.5", "1e3",
                                         "2147483648", "-2147483649", "99999999999", "$100000000", "$G", "--1",
                                         "\t3050"));

TEST(StrToInt, ConversionErrorIsTheBaseException) { EXPECT_THROW(StrToInt(QStringLiteral("abc")), Exception); }

} // namespace
