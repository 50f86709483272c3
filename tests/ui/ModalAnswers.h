#pragma once

#include <QMessageBox>
#include <QObject>
#include <QStringList>

#include <deque>
#include <functional>
#include <vector>

class QFileDialog;

// What a message box showed when it was answered.
struct SeenBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    QString defaultButton;
    QString escapeButton;
    bool applicationModal = false;
    bool centredOnScreen = false;
    bool waitCursorOn = false; // the busy pointer at the moment the box came up
};

// Answers the dialogs and message boxes that the code under test opens, one after
// another in the order queued, the way a user would: once each has come up, it
// presses its buttons or types into it. A window with no answer queued is a test
// failure; it is closed so that the test goes on.
class ModalAnswers : public QObject {
public:
    ModalAnswers();
    ~ModalAnswers() override;

    // Presses the button captioned `button` in the next message box.
    void PressInBox(const QString& button);
    // Runs `act` on the next message box.
    void ActOnBox(std::function<void(QMessageBox&)> act);
    // In the next file dialog, goes to the folder of `path`, types its name and presses Enter.
    void AcceptFile(const QString& path);
    // Cancels the next file dialog.
    void CancelDialog();
    // Runs `act` on the next file dialog.
    void ActOnDialog(std::function<void(QFileDialog&)> act);

    bool AllAnswered() const { return answers_.empty(); }
    std::vector<SeenBox> boxes; // every message box met, in order

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Handle(QWidget* window);

    struct Answer {
        bool forBox;
        std::function<void(QWidget&)> act;
    };
    std::deque<Answer> answers_;
};
