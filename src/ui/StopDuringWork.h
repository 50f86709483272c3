#pragma once

#include <QObject>

class QWidget;

// While a procedure works, the window takes no input but a request to stop it: Esc or
// the close box, each confirmed in a box whose default answer is "Não", so that no
// stray key ends a job. The window lets its events through at each Poll.
class StopDuringWork : public QObject {
public:
    explicit StopDuringWork(QWidget& window);

    // From the start of a procedure's work to its end.
    void Begin();
    void End();
    // Handles what is waiting: paints, and a request to stop.
    void Poll();
    // The user confirmed a stop; stays so until the next procedure begins.
    bool Requested() const { return requested_; }
    void Reset() { requested_ = false; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Ask();

    QWidget& window_;
    bool working_ = false;
    bool asking_ = false;
    bool requested_ = false;
};
