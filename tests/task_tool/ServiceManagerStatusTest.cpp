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

// How a run ended goes out within the interval, and stays: no later status replaces it.
TEST(ServiceManagerStatusTest, TheEndIsSentAtOnceAndKept)
{
    NotificationSocket unit;
    ASSERT_FALSE(unit.Path().isEmpty());
    qputenv("NOTIFY_SOCKET", QFile::encodeName(unit.Path()));
    {
        ServiceManagerStatus status(std::chrono::hours(1));
        status.Update(QStringLiteral("[backup] estimando…, 1 linhas, 00:00:00"));
        status.Update(QStringLiteral("[backup] estimando…, 2 linhas, 00:00:00"));
        status.End(QStringLiteral("[backup] falhou após 00:00:00: Erro ao Gerar Backup"));
        status.Update(QStringLiteral("[backup] estimando…, 3 linhas, 00:00:00"));
        status.Flush();
        status.End(QStringLiteral("[backup] falhou de novo"));
    }
    qunsetenv("NOTIFY_SOCKET");
    EXPECT_EQ(unit.Messages(),
              (QStringList{QStringLiteral("STATUS=[backup] estimando…, 1 linhas, 00:00:00"),
                           QStringLiteral("STATUS=[backup] falhou após 00:00:00: Erro ao Gerar Backup")}));
}

} // namespace
