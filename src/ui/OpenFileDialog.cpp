#include "OpenFileDialog.h"

#include "WindowTexts.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QEvent>

OpenFileDialog::OpenFileDialog(QWidget* parent) : QFileDialog(parent)
{
    // Qt's own dialog, so that the hook runs while it is still open.
    setOption(QFileDialog::DontUseNativeDialog);
    setOption(QFileDialog::HideNameFilterDetails); // the filter reads "Firebird"
    setFileMode(QFileDialog::ExistingFile);
    // "*FBK" without a dot matches any name ending in FBK; the patterns ignore case.
    setNameFilter(kFileFilter);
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
    if (OnCanClose) OnCanClose();
}

void OpenFileDialog::done(int result)
{
    QFileDialog::done(result);
    // The name field's completion list may still be up, or come up once the folder it
    // lists has loaded; over the main window it would eat the next click.
    for (QCompleter* completer : findChildren<QCompleter*>()) {
        completer->popup()->removeEventFilter(this);
        completer->popup()->installEventFilter(this);
        completer->popup()->hide();
    }
}

bool OpenFileDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show && !isVisible())
        QMetaObject::invokeMethod(static_cast<QWidget*>(watched), &QWidget::hide, Qt::QueuedConnection);
    return QFileDialog::eventFilter(watched, event);
}
