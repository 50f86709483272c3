// The time left as both front ends write it: seconds under a minute, then whole
// minutes rounded up, never less than what is left.
#include "QtPrinting.h"
#include "texts/LogicTexts.h"

#include <gtest/gtest.h>

namespace {

TEST(TimeLeftTextTest, RoundsUpToTheMinuteAndAgreesInNumber)
{
    const struct {
        qint64 seconds;
        const char* text;
    } cases[] = {
        {0, "faltam 0 s"},          {1, "falta 1 s"},           {59, "faltam 59 s"},
        {60, "falta 1 min"},        {61, "faltam 2 min"},       {3540, "faltam 59 min"},
        {3541, "faltam 1 h 00 min"}, {3601, "faltam 1 h 01 min"}, {90000, "faltam 25 h 00 min"},
    };
    for (const auto& c : cases) EXPECT_EQ(TimeLeftText(c.seconds), QString::fromUtf8(c.text)) << c.seconds;
}

} // namespace
