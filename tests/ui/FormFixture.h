#pragma once

#include "ModalAnswers.h"
#include "QtPrinting.h"
#include "TForm1.h"
#include "TestPasswords.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// A password for each of the five accounts that the recognised databases use.
QMap<QString, QString> AllAccounts(const QString& password);

// The window with its protected operations in reach of the tests.
class ExposedForm : public TForm1 {
public:
    using TForm1::AppendLog;
    using TForm1::ClearLog;
    using TForm1::DialogPath;
    using TForm1::DirBancoText;
    using TForm1::ExecuteDialog;
    using TForm1::FocusPort;
    using TForm1::HabilitaBotoes;
    using TForm1::PortText;
    using TForm1::ProcIndex;
    using TForm1::SetDirBancoText;
    using TForm1::SetProcIndex;
    using TForm1::SetStartEnabled;
    using TForm1::SetSystemLabelBold;
    using TForm1::TForm1;
};

// A shown, active main window, a password file for it, a folder of scratch files
// and the answers to its dialogs and boxes.
class FormFixture : public testing::Test {
protected:
    explicit FormFixture(const QMap<QString, QString>& accounts = AllAccounts(QStringLiteral("secret")));
    ~FormFixture() override;

    // The lines of the log once the event loop has had its turn.
    QStringList LogLines() const;
    // An empty file in the scratch folder; its full path.
    QString ScratchFile(const QString& name) const;

    TestPasswords passwords;
    QTemporaryDir scratch;
    std::unique_ptr<ExposedForm> form;
    ModalAnswers answers;
};
