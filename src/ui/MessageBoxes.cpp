/*
 * Builds the program's modal boxes on a QMessageBox subclass that centres itself when shown.
 * ShowOkBox serves the boxes that merely inform; the confirmation builds its own, as it must tell
 * two buttons apart. Each call blocks in exec until the user answers.
 */
#include "MessageBoxes.h"

#include "ApplicationTitle.h"
#include "WindowTexts.h"
#include "texts/LineEnds.h"

#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

namespace {

// QDialog centres a box on its parent window; the program's boxes sit in the middle of the screen.
class ScreenCentredBox : public QMessageBox {
public:
    // The base gets an empty text so that the real one is set after the plain format.
    ScreenCentredBox(Icon icon, const QString& title, const QString& text)
        : QMessageBox(icon, title, QString(), NoButton)
    {
        setTextFormat(Qt::PlainText); // server texts may hold '<'
        setText(WithNewlines(text));
    }

protected:
    void showEvent(QShowEvent* event) override
    {
        QMessageBox::showEvent(event); // settles the size
        setGeometry(QStyle::alignedRect(layoutDirection(), Qt::AlignCenter, size(), screen()->availableGeometry()));
    }
};

void ShowOkBox(QMessageBox::Icon icon, const QString& title, const QString& text)
{
    ScreenCentredBox box(icon, title, text);
    QPushButton* ok = box.addButton(kOkButton, QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    // Escape and the close box count as OK.
    box.setEscapeButton(ok);
    box.exec();
}

} // namespace

void ShowInformationBox(const QString& text) { ShowOkBox(QMessageBox::Information, kInformationTitle, text); }

void ShowErrorBox(const QString& text) { ShowOkBox(QMessageBox::Critical, kErrorTitle, text); }

bool ShowConfirmationBox(const QString& text, bool yesByDefault)
{
    ScreenCentredBox box(QMessageBox::Question, kConfirmationTitle, text);
    QPushButton* yes = box.addButton(kYesButton, QMessageBox::YesRole);
    QPushButton* no = box.addButton(kNoButton, QMessageBox::NoRole);
    box.setDefaultButton(yesByDefault ? yes : no);
    box.setEscapeButton(no); // Escape and the close box answer "&Não"
    box.exec();
    // With custom buttons the return value of exec is opaque, so the clicked button itself is
    // compared.
    return box.clickedButton() == yes;
}

void ShowNoticeBox(const QString& text) { ShowOkBox(QMessageBox::NoIcon, ApplicationTitle(), text); }
