#pragma once

#include "run/FrontEnd.h"

#include <optional>

// The front end as the maintenance logic speaks to it: everything goes on to the real
// one, and the outcome shown last is kept, for the Start command to return what its
// runs showed.
class ShownOutcome : public FrontEnd {
public:
    // `frontEnd` must outlive this object.
    explicit ShownOutcome(FrontEnd& frontEnd) : frontEnd_(frontEnd) {}

    // What was shown last since Forget; nothing when nothing was.
    const std::optional<Outcome>& Last() const { return last_; }
    void Forget() { last_.reset(); }

    void Log(const QString& line) override { frontEnd_.Log(line); }
    void JobRunning(Job job, bool running) override { frontEnd_.JobRunning(job, running); }
    void ServerLine(Job job, const QString& line) override { frontEnd_.ServerLine(job, line); }
    void ShowProgress(const Progress& progress) override { frontEnd_.ShowProgress(progress); }
    void Show(const Outcome& outcome) override
    {
        last_ = outcome;
        frontEnd_.Show(outcome);
    }
    bool Ask(const QString& question) override { return frontEnd_.Ask(question); }
    bool OfferRescue(const QString& question) override { return frontEnd_.OfferRescue(question); }
    void SetActivity(Activity activity) override { frontEnd_.SetActivity(activity); }
    void Recognised(std::optional<SystemLabel> system) override { frontEnd_.Recognised(system); }
    bool StopRequested() const override { return frontEnd_.StopRequested(); }

private:
    FrontEnd& frontEnd_;
    std::optional<Outcome> last_;
};
