/*
 * Builds and shows the window on a password file of its own, then reads its log and its procedure
 * choice straight from the widgets, counting radio buttons in the order findChildren returns them.
 */
#include "FormFixture.h"

#include "TestFiles.h"

#include <QCoreApplication>
#include <QFile>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>

FormFixture::FormFixture(const QMap<QString, QString>& accounts) : form(std::make_unique<ObservedForm>(passwords.settings()))
{
    passwords.Write(accounts);
    form->show();
    EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
}

// Members are destroyed in reverse order, which would end answers before the window; resetting the
// form here makes the window go first.
FormFixture::~FormFixture() { form.reset(); }

QStringList FormFixture::LogLines() const
{
    QCoreApplication::processEvents();
    return form->mmoProgresso->toPlainText().split(QLatin1Char('\n'));
}

int FormFixture::ChosenItem() const
{
    const QList<QRadioButton*> items = form->rdgProc->findChildren<QRadioButton*>();
    for (int index = 0; index < items.size(); ++index)
        if (items[index]->isChecked()) return index;
    // No button is checked.
    return -1;
}

void FormFixture::ChooseItem(int index) { form->rdgProc->findChildren<QRadioButton*>()[index]->setChecked(true); }

QString FormFixture::ScratchFile(const QString& name) const
{
    const QString path = scratch.filePath(name);
    WriteTestFile(path, {});
    return path;
}

QMap<QString, QString> AllAccounts(const QString& password)
{
    QMap<QString, QString> passwords;
    for (const QString& account : RecognisedAccounts()) passwords.insert(account, password);
    return passwords;
}
