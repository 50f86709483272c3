#pragma once

#include <QObject>
#include <QTimer>

// The busy pointer of the service calls. It goes back to normal 50 ms after a call
// ends, at the first timer tick, which comes only once the event loop runs again (a
// message box or the return to the main loop); a call that starts before then keeps
// it on, so a reindex shows one busy spell for both of its calls.
class FormsWaitCursor : public QObject {
    Q_OBJECT
public:
    explicit FormsWaitCursor(QObject* parent = nullptr);
    ~FormsWaitCursor() override;

    void StartWait(); // a call begins
    void StopWait();  // a call has ended, by success or failure

private:
    void Restore();

    QTimer restoreTimer_;
    bool busy_ = false;
};
