#include "ProgressLog.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>

ProgressLog::ProgressLog(QPlainTextEdit& view) : QObject(&view), view_(view)
{
    view_.document()->setUndoRedoEnabled(false); // a read-only log has nothing to undo
}

void ProgressLog::Clear()
{
    pending_.clear();
    view_.clear();
    viewHasLines_ = false;
}

void ProgressLog::Append(const QString& line)
{
    pending_.append(line);
    if (!flushQueued_) {
        flushQueued_ = true;
        QMetaObject::invokeMethod(this, &ProgressLog::FlushQueued, Qt::QueuedConnection);
    }
    if (sinceFlush_.isValid() && !sinceFlush_.hasExpired(kRepaintIntervalMs)) return;
    Flush();
    // Paints what is due, the log and the buttons the procedure has just disabled,
    // without handling any input.
    QCoreApplication::sendPostedEvents(view_.window(), QEvent::UpdateRequest);
}

void ProgressLog::FlushQueued()
{
    flushQueued_ = false;
    Flush();
}

void ProgressLog::Flush()
{
    sinceFlush_.start();
    if (pending_.isEmpty()) return;
    // One insertion for the whole batch: the box lays out only what it shows.
    QTextCursor end(view_.document());
    end.movePosition(QTextCursor::End);
    end.insertText((viewHasLines_ ? QStringLiteral("\n") : QString()) + pending_.join(QLatin1Char('\n')));
    pending_.clear();
    viewHasLines_ = true;
    QScrollBar* scrollBar = view_.verticalScrollBar();
    scrollBar->setValue(scrollBar->maximum());
}
