#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QStringList>

class QPlainTextEdit;

// Keeps the progress log of a text box. A service call appends line after line
// without returning to the event loop; laying each line out at once would cost more
// than the server's own work, so lines gather here and go into the box together:
// every kRepaintIntervalMs while a call runs (the box is then painted at once,
// serving no user input) and as soon as the event loop runs again.
class ProgressLog : public QObject {
    Q_OBJECT
public:
    static constexpr int kRepaintIntervalMs = 150;

    explicit ProgressLog(QPlainTextEdit& view);

    void Clear();
    // Adds `line` as one line at the end; an empty text adds an empty line.
    void Append(const QString& line);

private:
    void Flush();
    void FlushQueued();

    QPlainTextEdit& view_;
    QStringList pending_;
    bool viewHasLines_ = false; // an empty document may hold one empty line
    bool flushQueued_ = false;
    QElapsedTimer sinceFlush_;
};
