/*
 * Shows the wait cursor over the whole application from StartWait until a delayed Restore; busy_
 * keeps this object to one entry on Qt's override stack, so sets and restores pair up.
 */
#include "FormsWaitCursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace {
constexpr int kRestoreDelayMs = 50;
}

FormsWaitCursor::FormsWaitCursor(QObject* parent) : QObject(parent)
{
    restoreTimer_.setSingleShot(true);
    restoreTimer_.setInterval(kRestoreDelayMs);
    restoreTimer_.setTimerType(Qt::PreciseTimer); // never earlier than 50 ms
    connect(&restoreTimer_, &QTimer::timeout, this, &FormsWaitCursor::Restore);
}

FormsWaitCursor::~FormsWaitCursor() { Restore(); }

void FormsWaitCursor::StartWait()
{
    // Cancels a restore still pending from the previous call.
    restoreTimer_.stop();
    if (busy_) return;
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    busy_ = true;
}

void FormsWaitCursor::StopWait() { restoreTimer_.start(); }

void FormsWaitCursor::Restore()
{
    if (!busy_) return;
    QGuiApplication::restoreOverrideCursor();
    busy_ = false;
}
