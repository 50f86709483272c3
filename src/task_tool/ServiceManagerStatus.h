#pragma once

#include <QElapsedTimer>
#include <QString>

#include <chrono>

// The status that systemd shows for the unit running the command ("systemctl status"),
// told through the notification socket that systemd names in NOTIFY_SOCKET; without
// that variable nothing is sent. A busy job changes the status many times a second:
// it goes out at most once an interval, and what was held back goes out on Flush.
class ServiceManagerStatus {
public:
    explicit ServiceManagerStatus(std::chrono::milliseconds interval = std::chrono::seconds(1));

    // Whether systemd listens: NOTIFY_SOCKET was set when this was made.
    bool Listening() const { return listening_; }
    void Update(const QString& text);
    // Sends the status that the interval held back, if any.
    void Flush();
    // Sends how the run ended at once; nothing is sent after it, so that the unit keeps it.
    void End(const QString& text);

private:
    void Send(const QString& text);

    bool listening_;
    std::chrono::milliseconds interval_;
    QElapsedTimer sinceSent_;
    QString heldBack_;
    bool ended_ = false;
};
