/*
 * An event filter on the whole application notices each dialog window as it is shown and starts a
 * zero timer, which fires inside that dialog's own event loop. Handle then records the window if
 * it is a message box, compares its kind with the front of the `answers_` queue and runs that
 * answer on it. Answers must be queued before the code under test opens the window, since that
 * call does not return until the window closes. Answers left over at destruction fail the test.
 */
#include "ModalAnswers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

SeenBox Describe(QMessageBox& box)
{
    SeenBox seen;
    seen.title = box.windowTitle();
    seen.text = box.text();
    seen.icon = box.icon();
    for (QAbstractButton* button : box.buttons()) seen.buttons << button->text();
    if (box.defaultButton()) seen.defaultButton = box.defaultButton()->text();
    if (box.escapeButton()) seen.escapeButton = box.escapeButton()->text();
    seen.applicationModal = box.windowModality() == Qt::ApplicationModal;
    const QPoint offset = box.geometry().center() - box.screen()->availableGeometry().center();
    // Two pixels in total are allowed for rounding: an offset of (1, 1) passes, (2, 1) does not.
    seen.centredOnScreen = offset.manhattanLength() <= 2;
    seen.waitCursorOn =
        QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
    return seen;
}

} // namespace

ModalAnswers::ModalAnswers() { qApp->installEventFilter(this); }

ModalAnswers::~ModalAnswers()
{
    if (!answers_.empty()) ADD_FAILURE() << answers_.size() << " modal window(s) expected but never shown";
}

void ModalAnswers::PressInBox(const QString& button)
{
    ActOnBox([button](QMessageBox& box) {
        for (QAbstractButton* candidate : box.buttons())
            if (candidate->text() == button) {
                QTest::mouseClick(candidate, Qt::LeftButton);
                return;
            }
        ADD_FAILURE() << "no button " << button.toStdString() << " in the box " << box.text().toStdString() << " "
                      << Describe(box).buttons.join(u',').toStdString();
        // Without this the box would stay open and block the test.
        box.reject();
    });
}

void ModalAnswers::ActOnBox(std::function<void(QMessageBox&)> act)
{
    // The cast holds because Handle runs an answer only after matching `forBox` with the window's
    // kind.
    answers_.push_back({true, [act = std::move(act)](QWidget& w) { act(static_cast<QMessageBox&>(w)); }});
}

void ModalAnswers::AcceptFile(const QString& path)
{
    ActOnDialog([path](QFileDialog& dialog) {
        // As a user does: go to the file's folder, type its name, press Enter.
        const QFileInfo file(path);
        dialog.setDirectory(file.absolutePath());
        auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(file.fileName());
        QTest::keyClick(name, Qt::Key_Return);
    });
}

void ModalAnswers::CancelDialog()
{
    ActOnDialog([](QFileDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); });
}

void ModalAnswers::ActOnDialog(std::function<void(QFileDialog&)> act)
{
    answers_.push_back({false, [act = std::move(act)](QWidget& w) { act(static_cast<QFileDialog&>(w)); }});
}

bool ModalAnswers::eventFilter(QObject* watched, QEvent* event)
{
    auto* dialog = qobject_cast<QDialog*>(watched);
    // The pointer is guarded because the dialog may be destroyed or hidden before the timer fires.
    // Returning false lets the event go on to the dialog.
    if (event->type() == QEvent::Show && dialog && dialog->isWindow())
        // Answered once the dialog has come up, from within its own event loop.
        QTimer::singleShot(0, this, [this, shown = QPointer<QWidget>(dialog)] {
            if (shown && shown->isVisible()) Handle(shown);
        });
    return false;
}

void ModalAnswers::Handle(QWidget* window)
{
    auto* box = qobject_cast<QMessageBox*>(window);
    // Recorded before the queue is checked, so unexpected boxes are listed too.
    if (box) boxes.push_back(Describe(*box));
    const bool isBox = box != nullptr;
    const bool isDialog = qobject_cast<QFileDialog*>(window) != nullptr;
    // The last condition catches other dialogs, which would otherwise pass for a file dialog when
    // `forBox` is false. A mismatch leaves the queued answer in place for a later window.
    if (answers_.empty() || answers_.front().forBox != isBox || (!isBox && !isDialog)) {
        ADD_FAILURE() << "unexpected window " << window->metaObject()->className() << " "
                      << window->windowTitle().toStdString() << (box ? ": " + box->text().toStdString() : "");
        static_cast<QDialog*>(window)->reject();
        return;
    }
    // Taken off the queue before it runs, because the action may itself open another window, whose
    // nested Handle call must find the next answer at the front.
    const Answer answer = std::move(answers_.front());
    answers_.pop_front();
    answer.act(*window);
}
