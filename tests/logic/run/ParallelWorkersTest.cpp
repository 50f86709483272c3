// How many parallel workers a run asks of the server, and what it tells of them.
#include "QtPrinting.h"
#include "run/ParallelWorkers.h"

#include <QThread>

#include <gtest/gtest.h>

namespace {

// The minor number is fixed at 0 because the cases differ in the major one alone.
ServerVersion Version(int major) { return {major, 0, QString()}; }

struct WorkersCase {
    const char* name;
    int wanted;
    int serverMajor;
    // Empty when the server's ceiling is not known.
    std::optional<int> ceiling;
    // 0 means that no workers are asked for.
    uint32_t asked;
    const char* told; // in what the log says; null: nothing said
};
void PrintTo(const WorkersCase& c, std::ostream* out) { *out << c.name; }

class Workers : public testing::TestWithParam<WorkersCase> {};

TEST_P(Workers, AreAskedOnlyOfAServerThatTakesThemAndWithinItsCeiling)
{
    const WorkersCase& c = GetParam();
    const WorkersChoice choice = ChooseWorkers(c.wanted, Version(c.serverMajor), c.ceiling);
    EXPECT_EQ(choice.asked, c.asked);
    // A null text demands complete silence; otherwise the fragment has to occur somewhere in the
    // message.
    if (c.told)
        EXPECT_TRUE(choice.told.contains(QString::fromUtf8(c.told))) << choice.told.toStdString();
    else
        EXPECT_TRUE(choice.told.isEmpty()) << choice.told.toStdString();
}

// Versions below 5 get 0 whatever the ceiling. From 5 on the smaller number wins: 8 wanted under a
// ceiling of 4 asks 4, and 500 under 1000 is cut to 64. A ceiling of 1 asks nothing but still
// tells about the setting.
INSTANTIATE_TEST_SUITE_P(
    Choices, Workers,
    testing::Values(
        WorkersCase{"firebird25", 8, 2, std::nullopt, 0, nullptr},
        WorkersCase{"firebird30", 8, 3, 8, 0, nullptr},
        WorkersCase{"firebird40", 8, 4, 8, 0, nullptr},
        WorkersCase{"firebird50", 8, 5, 16, 8, "pedidos ao servidor: 8 (ele permite até 16)"},
        WorkersCase{"within_the_ceiling", 8, 5, 4, 4, "pedidos ao servidor: 4 (ele permite até 4)"},
        WorkersCase{"ceiling_unknown", 6, 5, std::nullopt, 6, "pedidos ao servidor: 6."},
        WorkersCase{"server_allows_one", 8, 5, 1, 0, "MaxParallelWorkers = 8 no firebird.conf"},
        WorkersCase{"turned_off", 1, 5, 16, 0, nullptr},
        WorkersCase{"past_gbaks_ceiling", 500, 6, 1000, 64, "pedidos ao servidor: 64"}),
    [](const testing::TestParamInfo<WorkersCase>& info) { return std::string(info.param.name); });

// With 8 processors the expected values are 7 for true and 4 for false. With one processor both
// formulas give 0, which the clamp raises to 1.
TEST(DefaultWorkers, HalfTheProcessorsBesideTheUsersAndAllButOneAtNight)
{
    const int processors = QThread::idealThreadCount();
    EXPECT_EQ(DefaultParallelWorkers(true), std::clamp(processors - 1, 1, kMostParallelWorkers));
    EXPECT_EQ(DefaultParallelWorkers(false), std::clamp(processors / 2, 1, kMostParallelWorkers));
}

} // namespace
