// Sizes as the texts give them.
#include "texts/SizeText.h"

#include "ByteSizes.h"
#include "QtPrinting.h"

#include <gtest/gtest.h>

namespace {

// One size with its text in both rounding directions. `what` names the case in the test output;
// the texts are UTF-8 and are converted before they are compared.
struct SizeTextCase {
    const char* what;
    qint64 bytes;
    const char* up;
    const char* down;
};

class SizeTextTest : public testing::TestWithParam<SizeTextCase> {};

TEST_P(SizeTextTest, OneDecimalWithAComma)
{
    EXPECT_EQ(SizeText(GetParam().bytes, Rounding::Up), QString::fromUtf8(GetParam().up));
    EXPECT_EQ(SizeText(GetParam().bytes, Rounding::Down), QString::fromUtf8(GetParam().down));
}

// The edges are where the directions part. 3.1 GiB is 3328599654.4 bytes, so 3328599655 is the
// first whole byte above it: 3,2 up and 3,1 down. One byte short of a MiB is 1023.999 KiB; rounded
// up it would read 1024,0 KiB and so moves on to 1,0 MiB. The last case is 2^61 bytes, which still
// fits a qint64 and stays in PiB for want of a larger unit.
INSTANTIATE_TEST_SUITE_P(Sizes, SizeTextTest,
                         testing::Values(SizeTextCase{"nothing", 0, "0 bytes", "0 bytes"},
                                         SizeTextCase{"below a KiB", 1023, "1023 bytes", "1023 bytes"},
                                         SizeTextCase{"one KiB", kKiB, "1,0 KiB", "1,0 KiB"},
                                         SizeTextCase{"a byte over a KiB", kKiB + 1, "1,1 KiB", "1,0 KiB"},
                                         SizeTextCase{"a KiB and a half", kKiB + 512, "1,5 KiB", "1,5 KiB"},
                                         SizeTextCase{"a byte short of a MiB", kMiB - 1, "1,0 MiB", "1023,9 KiB"},
                                         SizeTextCase{"3.1 GiB and a little", 3328599655, "3,2 GiB", "3,1 GiB"},
                                         SizeTextCase{"12.5 GiB", 12 * kGiB + kGiB / 2, "12,5 GiB", "12,5 GiB"},
                                         SizeTextCase{"5 TiB", 5 * 1024 * kGiB, "5,0 TiB", "5,0 TiB"},
                                         SizeTextCase{"beyond the last unit", kGiB * 1024 * 1024 * 2048, "2048,0 PiB",
                                                      "2048,0 PiB"}),
                         NamedByWhat());

} // namespace
