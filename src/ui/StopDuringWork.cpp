/*
 * Filters the whole application's events while a procedure works, swallowing input to one window
 * and turning Esc or a close into a question. Poll runs the waiting events, which pass through
 * eventFilter and may reach Ask; a confirmed answer stays in requested_ for the caller to read.
 */
#include "StopDuringWork.h"

#include "MessageBoxes.h"
#include "WindowTexts.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

namespace {

bool IsInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        return true;
    default:
        return false;
    }
}

} // namespace

StopDuringWork::StopDuringWork(QWidget& window) : QObject(&window), window_(window) {}

void StopDuringWork::Begin()
{
    working_ = true;
    QCoreApplication::instance()->installEventFilter(this);
}

void StopDuringWork::End()
{
    working_ = false;
    QCoreApplication::instance()->removeEventFilter(this);
}

void StopDuringWork::Poll()
{
    // While the question is open its own event loop serves the events.
    if (working_ && !asking_) QCoreApplication::processEvents();
}

bool StopDuringWork::eventFilter(QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    // The confirmation box, and anything else of its own, takes its input as usual.
    if (!working_ || asking_ || !widget || widget->window() != &window_) return false;
    if (event->type() == QEvent::Close && widget == &window_) {
        event->ignore();
        Ask();
        return true;
    }
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        Ask();
        return true;
    }
    // Paints, timers and other events that are not input go through.
    return IsInput(event->type());
}

void StopDuringWork::Ask()
{
    // Once confirmed, further requests are swallowed without a box; after a "Não" the next Esc
    // asks again.
    if (requested_) return;
    asking_ = true;
    requested_ = ShowConfirmationBox(kStopQuestion, false);
    asking_ = false;
}
