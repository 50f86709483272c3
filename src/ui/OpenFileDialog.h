#pragma once

#include <QFileDialog>

#include <functional>

// The dialog in which the user picks a Firebird database or backup. It remembers
// the file last accepted, and its close hook runs when the user accepts a file,
// before the dialog closes, with FileName() already that file.
class OpenFileDialog : public QFileDialog {
    Q_OBJECT
public:
    explicit OpenFileDialog(QWidget* parent = nullptr);

    std::function<void()> OnCanClose;

    // Runs the dialog modally; true when the user accepted a file.
    bool Execute();
    // The full path of the file last accepted; empty before the first.
    const QString& FileName() const { return fileName_; }

protected:
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Accepting(const QString& path);

    QString fileName_;
};
