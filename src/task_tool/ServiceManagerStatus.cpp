#include "ServiceManagerStatus.h"

#include <QtGlobal>

#include <systemd/sd-daemon.h>

ServiceManagerStatus::ServiceManagerStatus(std::chrono::milliseconds interval)
    : listening_(!qEnvironmentVariableIsEmpty("NOTIFY_SOCKET")), interval_(interval)
{
}

void ServiceManagerStatus::Update(const QString& text)
{
    if (!listening_ || ended_) return;
    if (sinceSent_.isValid() && sinceSent_.elapsed() < interval_.count()) {
        heldBack_ = text;
        return;
    }
    Send(text);
}

void ServiceManagerStatus::Flush()
{
    if (!heldBack_.isNull() && !ended_) Send(heldBack_);
}

void ServiceManagerStatus::End(const QString& text)
{
    if (!listening_ || ended_) return;
    Send(text);
    ended_ = true;
}

void ServiceManagerStatus::Send(const QString& text)
{
    // systemd reads the status as UTF-8, whatever the locale; a failure leaves the
    // status as it was, which is no reason to stop a backup.
    sd_notify(0, ("STATUS=" + text.toUtf8()).constData());
    sinceSent_.start();
    heldBack_ = QString(); // `text` may be it
}
