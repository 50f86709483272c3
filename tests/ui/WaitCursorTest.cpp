#include "FormsWaitCursor.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTest>

#include "QtPrinting.h"

#include <gtest/gtest.h>

namespace {

bool Busy()
{
    return QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
}

// How many override cursors are stacked.
int Depth()
{
    int depth = 0;
    while (QGuiApplication::overrideCursor()) {
        QGuiApplication::restoreOverrideCursor();
        ++depth;
    }
    return depth;
}

} // namespace

TEST(WaitCursor, BusyFromTheStartOfACallUntilTheLoopRuns50msAfterItsEnd)
{
    FormsWaitCursor cursor;
    cursor.StartWait();
    EXPECT_TRUE(Busy());
    cursor.StopWait();
    QElapsedTimer sinceStop;
    sinceStop.start();
    EXPECT_TRUE(Busy()); // nothing changes until the event loop runs
    QCoreApplication::processEvents();
    if (sinceStop.elapsed() < 50) {
        EXPECT_TRUE(Busy());
    }
    EXPECT_TRUE(QTest::qWaitFor([] { return !Busy(); }));
    EXPECT_GE(sinceStop.elapsed(), 50);
    EXPECT_EQ(Depth(), 0);
}

TEST(WaitCursor, ACallBeforeTheTimerFiresKeepsThePointerAsItIs)
{
    FormsWaitCursor cursor;
    cursor.StartWait(); // the backup half of a reindex
    cursor.StopWait();
    cursor.StartWait(); // the restore half, with no event loop in between
    EXPECT_TRUE(Busy());
    QTest::qWait(120); // longer than the delay: the running call keeps it on
    EXPECT_TRUE(Busy());
    cursor.StopWait();
    EXPECT_TRUE(QTest::qWaitFor([] { return !Busy(); }));
    EXPECT_EQ(Depth(), 0); // set once, given back once
}

TEST(WaitCursor, GivesBackOnlyThePointerItSet)
{
    QGuiApplication::setOverrideCursor(QCursor(Qt::CrossCursor));
    {
        FormsWaitCursor cursor;
        cursor.StopWait(); // no call began
        QTest::qWait(80);
    }
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::CrossCursor);
    EXPECT_EQ(Depth(), 1);
}
