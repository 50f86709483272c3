#pragma once

#include <QElapsedTimer>
#include <QString>

#include <cstdio>

// The server's lines on standard output and, when that is a terminal, one status line
// below them that keeps being rewritten: the step, the lines so far and the time.
class StatusLine {
public:
    // `step` names what runs until a line names another step.
    explicit StatusLine(QString step);
    ~StatusLine();
    StatusLine(const StatusLine&) = delete;
    StatusLine& operator=(const StatusLine&) = delete;

    // One line of output, with the status brought up to date; an empty `step` keeps
    // the step as it was.
    void Print(const QString& step, const QString& line);
    // Removes the status line.
    void Clear();

private:
    bool terminal_;
    QString step_;
    bool shown_ = false;
    long lines_ = 0;
    QElapsedTimer elapsed_;
};
