#pragma once

#include <QString>

#include <functional>
#include <utility>

// What hears of a running service job (ServiceClient.h): its start and end, its lines,
// and whether a stop is wanted.
class JobObserver {
public:
    virtual ~JobObserver() = default;

    // Asked before a job starts and after every query; once it answers true, no job
    // starts, and the running one is ended on the server.
    virtual bool StopWanted() { return false; }
    // Told true as a call begins and false once it has ended, whatever way it ended.
    virtual void Running(bool running) { (void)running; }
    // Each line of the job's output; an empty one after a second without output.
    virtual void Line(const QString& line) = 0;
    // Told once, after a line, when a stop came that the server lets nothing end: the job
    // then runs to its end. `takesInput`: the server reads the job's input from this client.
    virtual void StopWaitsForEnd(bool takesInput) { (void)takesInput; }
};

// Hands each line to a function, and hears nothing else: it never wants a stop.
class LineObserver : public JobObserver {
public:
    explicit LineObserver(std::function<void(const QString&)> line) : line_(std::move(line)) {}
    void Line(const QString& line) override { line_(line); }

private:
    std::function<void(const QString&)> line_;
};
