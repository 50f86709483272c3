// The unit's status under systemd, read from a datagram socket named in NOTIFY_SOCKET
// as systemd names its own.
#include "NotificationSocket.h"
#include "QtPrinting.h"
#include "ServiceManagerStatus.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

TEST(ServiceManagerStatusTest, OneStatusAnIntervalAndTheLastHeldBackOnFlush)
{
    NotificationSocket unit;
    ASSERT_FALSE(unit.Path().isEmpty());
    qputenv("NOTIFY_SOCKET", QFile::encodeName(unit.Path()));
    {
        ServiceManagerStatus status(std::chrono::hours(1)); // no interval ends within the test
        status.Update(QStringLiteral("[backup] estimando…, 1 linhas, 00:00:00"));
        status.Update(QStringLiteral("[backup] 10 %, 20 linhas, 00:00:00"));
        status.Update(QStringLiteral("[backup] 42 % — faltam 3 min, 30 linhas, 00:00:01"));
        EXPECT_EQ(unit.Messages(), QStringList{QStringLiteral("STATUS=[backup] estimando…, 1 linhas, 00:00:00")});
        status.Flush();
        status.Flush(); // nothing held back any more
    }
    qunsetenv("NOTIFY_SOCKET");
    EXPECT_EQ(unit.Messages(), QStringList{QStringLiteral("STATUS=[backup] 42 % — faltam 3 min, 30 linhas, 00:00:01")});
}

} // namespace
