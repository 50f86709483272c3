#pragma once

#include "ServiceManagerStatus.h"
#include "run/FrontEnd.h"

#include <QElapsedTimer>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

// The server's lines on standard output and, when that is a terminal, one status line
// below them that keeps being rewritten: the step, how far the procedure is, the lines
// so far and the time. Under systemd the same status is the unit's.
// On a terminal each line shows at once; into a pipe or a file the lines are written
// in blocks, at most 100 ms after they came, so that a log still follows the job
// live without a write per line.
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
    // How far the procedure is, with the status brought up to date.
    void ShowProgress(const Progress& progress);
    // Removes the status line and writes out what is pending, before an outcome.
    void Clear();
    // A run that failed: the unit's status says so from now on, in the place of the
    // progress ("[backup] falhou após 00:00:03: Erro ao Gerar Backup …").
    void Failed(const QString& outcome, bool stopped);
    // The status as it stands: "[backup] 42 % — faltam 3 min, 120 linhas, 00:01:05".
    QString Text() const;

private:
    // Rewrites the status line on a terminal and tells the unit's status.
    void Update();
    // Writes out pending lines every 100 ms while there are any.
    void FlushPeriodically();

    bool terminal_;
    QString step_;
    Progress progress_;
    bool shown_ = false;
    QString shownText_;
    long lines_ = 0;
    QElapsedTimer elapsed_;
    ServiceManagerStatus unit_;

    std::atomic<bool> pending_{false};
    std::mutex mutex_;
    std::condition_variable stop_;
    bool stopping_ = false;
    std::thread flusher_;
};
