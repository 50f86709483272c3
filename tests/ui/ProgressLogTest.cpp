/*
 * These tests append lines to a ProgressLog and check when they reach its text view, counting
 * paint events on the view's viewport. Lines must appear without an event loop once
 * `kRepaintIntervalMs` has passed, but a fast stream must not cause a painting per line. What is
 * held back appears when events are processed, unless Clear drops it first.
 */
#include "ProgressLog.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QThread>

#include "QtPrinting.h"

#include <gtest/gtest.h>

namespace {

// Counts the paintings of a widget.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Adds one for a paint event and zero for any other. Returning false lets the painting
        // take place.
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

class ProgressLogTest : public testing::Test {
protected:
    ProgressLogTest()
    {
        view.resize(473, 169);
        view.show();
        // A window not yet exposed gets no paint events, so the counts would mean nothing before
        // this.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
    }

    QStringList Shown() const { return view.toPlainText().split(QLatin1Char('\n')); }

    // Declared before `log`, which is constructed with it.
    QPlainTextEdit view;
    ProgressLog log{view};
};

// A service call holds the thread; its lines must show all the same, without the
// event loop, once the repaint interval has passed.
TEST_F(ProgressLogTest, LinesShowWhileTheCallerHoldsTheThread)
{
    log.Append(QStringLiteral("gbak:opened file"));
    PaintCounter counter(view.viewport());
    QStringList expected{QStringLiteral("gbak:opened file")};
    for (int line = 1; line <= 3; ++line) {
        // Sleeping runs no event loop, so any painting counted after this was done by Append
        // itself.
        QThread::msleep(ProgressLog::kRepaintIntervalMs + 20);
        const int paintsBefore = counter.paints;
        expected << QStringLiteral("gbak:line %1").arg(line);
        log.Append(expected.last());
        EXPECT_EQ(Shown(), expected);
        EXPECT_GT(counter.paints, paintsBefore);
        EXPECT_EQ(view.verticalScrollBar()->value(), view.verticalScrollBar()->maximum());
    }
}

TEST_F(ProgressLogTest, QuickLinesArePaintedAFewTimesASecondAtMost)
{
    PaintCounter counter(view.viewport());
    QElapsedTimer clock;
    clock.start();
    for (int line = 0; line < 20000; ++line) log.Append(QStringLiteral("gbak:    restoring column C%1").arg(line));
    const qint64 elapsed = clock.elapsed();
    // One painting at the start and one for each full interval after it: a run shorter than one
    // interval may paint only once.
    EXPECT_LE(counter.paints, 1 + elapsed / ProgressLog::kRepaintIntervalMs);
    QCoreApplication::processEvents(); // the rest shows as soon as the event loop runs
    EXPECT_EQ(view.document()->blockCount(), 20000);
    EXPECT_EQ(view.document()->lastBlock().text(), QStringLiteral("gbak:    restoring column C19999"));
    EXPECT_EQ(view.verticalScrollBar()->value(), view.verticalScrollBar()->maximum());
}

TEST_F(ProgressLogTest, ClearDropsLinesNotYetShown)
{
    log.Append(QStringLiteral("a"));
    log.Append(QStringLiteral("b"));
    log.Clear();
    log.Append(QStringLiteral("c"));
    // Gives a held-back line its chance to appear: a `b` that survived Clear would show up here.
    QCoreApplication::processEvents();
    EXPECT_EQ(Shown(), QStringList{QStringLiteral("c")});
    EXPECT_FALSE(view.document()->isUndoRedoEnabled());
}

} // namespace
