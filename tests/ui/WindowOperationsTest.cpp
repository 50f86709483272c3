#include "Application.h"
#include "ExpectedTexts.h"
#include "FormFixture.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

namespace {

using WindowOperations = FormFixture;

QList<QRadioButton*> ProcedureItems(const TForm1& form) { return form.rdgProc->findChildren<QRadioButton*>(); }

} // namespace

TEST_F(WindowOperations, PortAndPathAreTheTextsOfTheirEdits)
{
    QTest::keyClicks(form->edtPorta, QStringLiteral("3050"));
    EXPECT_EQ(form->PortText(), QStringLiteral("3050"));
    form->SetDirBancoText(QStringLiteral("/dados/DUV.FDB"));
    EXPECT_EQ(form->edtDirBanco->text(), QStringLiteral("/dados/DUV.FDB"));
    form->edtDirBanco->setText(QStringLiteral("/outro/KEB.FBK"));
    EXPECT_EQ(form->DirBancoText(), QStringLiteral("/outro/KEB.FBK"));
}

TEST_F(WindowOperations, FocusGoesToThePort)
{
    form->btnSair->setFocus();
    form->FocusPort();
    EXPECT_EQ(QApplication::focusWidget(), form->edtPorta);
}

TEST_F(WindowOperations, SelectedProcedureIsTheCheckedItem)
{
    const QList<QRadioButton*> items = ProcedureItems(*form);
    for (int index : {2, 1, 0, 2}) {
        SCOPED_TRACE(index);
        form->SetProcIndex(index);
        for (int item = 0; item < 3; ++item) EXPECT_EQ(items[item]->isChecked(), item == index);
        EXPECT_EQ(form->ProcIndex(), index);
    }
    QTest::mouseClick(items[1], Qt::LeftButton);
    EXPECT_EQ(form->ProcIndex(), 1);
}

TEST_F(WindowOperations, LogLinesAreAppendedEachAsOneLineEvenWhenEmpty)
{
    struct Case {
        const char* what;
        QStringList appended;
    };
    const Case cases[] = {
        {"an empty first line", {QString(), QStringLiteral("gbak: restoring")}},
        {"empty lines between", {QStringLiteral("a"), QString(), QString(), QStringLiteral("b")}},
        {"a single empty line then text", {QString(), QString(), QStringLiteral("x")}},
        {"plain lines in order", {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}},
        {"a line with markup", {QStringLiteral("<b>not bold</b>")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        form->ClearLog();
        for (const QString& line : c.appended) form->AppendLog(line);
        EXPECT_EQ(LogLines(), c.appended);
    }
}

TEST_F(WindowOperations, ProgressHandlersAppendTheServersLines)
{
    form->AppendLog(expected::kBackupBanner);
    form->Backup.OnProgress(&form->Backup, QStringLiteral("gbak:readied database for backup"));
    form->Backup.OnProgress(&form->Backup, QString());
    form->Restore.OnProgress(&form->Restore, QStringLiteral("gbak:finishing, closing, and going home"));
    EXPECT_EQ(LogLines(), (QStringList{expected::kBackupBanner, QStringLiteral("gbak:readied database for backup"),
                                       QString(), QStringLiteral("gbak:finishing, closing, and going home")}));
    form->ClearLog();
    EXPECT_EQ(LogLines(), QStringList{QString()});
    EXPECT_EQ(form->mmoProgresso->document()->blockCount(), 1);
}

TEST_F(WindowOperations, StartAloneOrStartAndExitTogether)
{
    struct Case {
        const char* what;
        std::function<void(ExposedForm&)> act;
        bool start;
        bool exit;
    };
    const Case cases[] = {
        {"Start off", [](ExposedForm& f) { f.SetStartEnabled(false); }, false, true},
        {"Start on", [](ExposedForm& f) { f.SetStartEnabled(true); }, true, true},
        {"both off", [](ExposedForm& f) { f.HabilitaBotoes(false); }, false, false},
        {"Start on alone", [](ExposedForm& f) { f.SetStartEnabled(true); }, true, false},
        {"both on", [](ExposedForm& f) { f.HabilitaBotoes(true); }, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.act(*form);
        EXPECT_EQ(form->btnProcedimento->isEnabled(), c.start);
        EXPECT_EQ(form->btnSair->isEnabled(), c.exit);
    }
}

TEST_F(WindowOperations, SystemLabelsGoBoldAloneAndBackToPlain)
{
    const QList<QLabel*> labels = form->GroupBox1->findChildren<QLabel*>();
    ASSERT_EQ(labels.size(), kSystemLabelCount);
    for (int index = 0; index < kSystemLabelCount; ++index) {
        QLabel* label = labels[index];
        SCOPED_TRACE(label->objectName().toStdString());
        form->SetSystemLabelBold(static_cast<SystemLabel>(index), true);
        for (QLabel* other : labels) EXPECT_EQ(other->font().bold(), other == label);
        QFont boldAlone = form->GroupBox1->font();
        boldAlone.setBold(true);
        EXPECT_EQ(label->font(), boldAlone);
        EXPECT_EQ(label->size(), label->sizeHint()); // the bold caption is not cut
        form->SetSystemLabelBold(static_cast<SystemLabel>(index), false);
        EXPECT_EQ(label->font(), form->GroupBox1->font());
        EXPECT_EQ(label->size(), label->sizeHint());
    }
}

// Exit and the close box end the program's event loop at once, without a question.
TEST_F(WindowOperations, ExitAndTheCloseBoxEndTheProgram)
{
    const std::pair<const char*, std::function<void(ExposedForm&)>> ways[] = {
        {"Exit", [](ExposedForm& f) { QTest::mouseClick(f.btnSair, Qt::LeftButton); }},
        {"close box", [](ExposedForm& f) { f.windowHandle()->close(); }},
    };
    for (const auto& [what, close] : ways) {
        SCOPED_TRACE(what);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        QTimer::singleShot(0, form.get(), [&, close = close] { close(*form); });
        QTimer stuck; // only so that a failure does not hang the test run
        stuck.setSingleShot(true);
        QObject::connect(&stuck, &QTimer::timeout, [] { QCoreApplication::exit(1); });
        stuck.start(20000);
        EXPECT_EQ(QCoreApplication::exec(), 0);
        EXPECT_FALSE(form->isVisible());
    }
}
