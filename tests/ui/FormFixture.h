#pragma once

#include "ModalAnswers.h"
#include "QtPrinting.h"
#include "TForm1.h"
#include "TestPasswords.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// The same password for each of the accounts that the recognised databases use.
QMap<QString, QString> AllAccounts(const QString& password);

// The window, with a look at each of the server's lines on its way to the log.
class ObservedForm : public TForm1 {
public:
    using TForm1::TForm1;
    std::function<void(const QString& line)> onServerLine;

protected:
    void ServerLine(Job job, const QString& line) override
    {
        if (onServerLine) onServerLine(line);
        TForm1::ServerLine(job, line);
    }
};

// A shown, active main window, a password file for it, a folder of scratch files
// and the answers to its dialogs and boxes.
class FormFixture : public testing::Test {
protected:
    explicit FormFixture(const QMap<QString, QString>& accounts = AllAccounts(QStringLiteral("secret")));
    ~FormFixture() override;

    // The lines of the log once the event loop has had its turn.
    QStringList LogLines() const;
    // The item of rdgProc that is chosen, counted from 0, and choosing one.
    int ChosenItem() const;
    void ChooseItem(int index);
    // The window as its logic sees it.
    FrontEnd& AsFrontEnd() { return *form; }
    // An empty file in the scratch folder; its full path.
    QString ScratchFile(const QString& name) const;

    TestPasswords passwords;
    QTemporaryDir scratch;
    std::unique_ptr<ObservedForm> form;
    ModalAnswers answers;
};
