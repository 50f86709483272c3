#include "OpenFileDialog.h"

OpenFileDialog::OpenFileDialog(QWidget* parent) : QFileDialog(parent)
{
    // Qt's own dialog, so that the hook runs while it is still open.
    setOption(QFileDialog::DontUseNativeDialog);
    setOption(QFileDialog::HideNameFilterDetails); // the filter reads "Firebird"
    setFileMode(QFileDialog::ExistingFile);
    // "*FBK" without a dot matches any name ending in FBK; the patterns ignore case.
    setNameFilter(QStringLiteral("Firebird (*.FDB *FBK)"));
    setFilter(filter() & ~QDir::CaseSensitive);
    connect(this, &QFileDialog::fileSelected, this, &OpenFileDialog::Accepting);
}

bool OpenFileDialog::Execute()
{
    if (!fileName_.isEmpty()) selectFile(fileName_);
    return exec() == QDialog::Accepted;
}

void OpenFileDialog::Accepting(const QString& path)
{
    fileName_ = path;
    bool canClose = true;
    if (OnCanClose) OnCanClose(canClose);
    closeRefused_ = !canClose;
}

void OpenFileDialog::done(int result)
{
    if (result == QDialog::Accepted && closeRefused_) {
        closeRefused_ = false;
        return;
    }
    QFileDialog::done(result);
}
