#include "ExpectedTexts.h"
#include "FormFixture.h"
#include "TestFiles.h"
#include "files/RunRecord.h"

#include <QDateTime>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

using Selection = FormFixture;

// Returns names rather than a yes or no, so comparing with a one-element list checks two things:
// the expected label is bold, and no other label is.
QStringList BoldLabels(const TForm1& form)
{
    QStringList bold;
    for (QLabel* label : form.GroupBox1->findChildren<QLabel*>())
        if (label->font().bold()) bold << label->objectName();
    return bold;
}

} // namespace

// Choosing a file with the select button marks the recognised system's label.
TEST_F(Selection, ChosenDatabaseMarksItsSystemsLabelInBold)
{
    const std::pair<const char*, const char*> cases[] = {
        {"KORV2021.FDB", "lblKORV"},
        {"KORVFOTOS.FDB", "lblKORVFotos"},
        {"FILESERVER.FDB", "lblFileServer"},
        {"DUV.FDB", "lblDuv"},
        {"MEKDADOS.FDB", "lblMek"},
        {"MEKARQUIVOS.FDB", "lblMekArq"},
        {"BAV.FDB", "lblBav"},
        {"BAV_FOTOS.FDB", "lblBavFotos"},
        {"VIQ.FDB", "lblFep"},
        {"Secretaria.fdb", "lblJUX"},
        {"WALP.FDB", "lblWALP"},
        {"DBZOR.FDB", "lblZor"},
        {"PUVBOLANTRE.FDB", "lblPuv"},
        {"KEB.FDB", "lblKeb"},
    };
    for (const auto& [file, label] : cases) {
        SCOPED_TRACE(file);
        const QString path = ScratchFile(QLatin1String(file));
        answers.AcceptFile(path);
        QTest::mouseClick(form->btnSelBanco, Qt::LeftButton);
        EXPECT_TRUE(answers.AllAnswered());
        EXPECT_EQ(form->edtDirBanco->text(), path);
        EXPECT_EQ(BoldLabels(*form), QStringList{QLatin1String(label)});
    }
    answers.AcceptFile(ScratchFile(QStringLiteral("OUTRO.FDB")));
    answers.PressInBox(QStringLiteral("OK"));
    QTest::mouseClick(form->btnSelBanco, Qt::LeftButton);
    ASSERT_EQ(answers.boxes.size(), 1u);
    EXPECT_EQ(answers.boxes[0].text, expected::InvalidNoticeWithHelp(QStringLiteral("\n")));
    EXPECT_EQ(answers.boxes[0].icon, QMessageBox::NoIcon);
    EXPECT_TRUE(BoldLabels(*form).isEmpty());
}

// The dialog's hook moves the procedure to Restaurar for a backup file, on every run
// of the dialog: from the select button and from the Start command's check alike.
TEST_F(Selection, AcceptedBackupFileChoosesRestaurar)
{
    // The name before the extension identifies the system for a backup as well: DUV.FBK marks
    // lblDuv, just as DUV.FDB does.
    answers.AcceptFile(ScratchFile(QStringLiteral("DUV.FBK")));
    QTest::mouseClick(form->btnSelBanco, Qt::LeftButton);
    EXPECT_EQ(ChosenItem(), 1);
    EXPECT_EQ(BoldLabels(*form), QStringList{QStringLiteral("lblDuv")});

    // Item 0 is put back so that the 1 expected below can only come from the second dialog. The
    // path is emptied so that Start has to ask for it, and the port is filled in because Start
    // would otherwise stop at the port notice.
    ChooseItem(0);
    form->edtDirBanco->clear();
    QTest::keyClicks(form->edtPorta, QStringLiteral("3050"));
    const QString backup = ScratchFile(QStringLiteral("KEB.FBK"));
    // The path notice comes first and the dialog opens after it, so the OK is queued before the
    // file.
    answers.PressInBox(QStringLiteral("OK"));
    answers.AcceptFile(backup);
    QTest::mouseClick(form->btnProcedimento, Qt::LeftButton);
    EXPECT_TRUE(answers.AllAnswered());
    ASSERT_EQ(answers.boxes.size(), 1u);
    EXPECT_EQ(answers.boxes[0].text, expected::kPathNotice);
    EXPECT_EQ(ChosenItem(), 1);
    EXPECT_EQ(form->edtDirBanco->text(), backup);
    EXPECT_EQ(BoldLabels(*form), QStringList{QStringLiteral("lblDuv")}); // nothing identified
    EXPECT_EQ(LogLines(), QStringList{QString()});
    EXPECT_TRUE(form->btnProcedimento->isEnabled());
}

// Both fields are empty here, yet the only box is the port's: the port is checked before the path.
TEST_F(Selection, StartWithoutAPortAsksForItAndFocusesIt)
{
    answers.PressInBox(QStringLiteral("OK"));
    QTest::mouseClick(form->btnProcedimento, Qt::LeftButton);
    ASSERT_EQ(answers.boxes.size(), 1u);
    EXPECT_EQ(answers.boxes[0].text, expected::kPortNotice);
    EXPECT_EQ(answers.boxes[0].title, QStringLiteral("ui_widget_tests"));
    EXPECT_EQ(form->focusWidget(), form->edtPorta);
    EXPECT_TRUE(form->btnProcedimento->isEnabled());
}

// A port the server could never listen on is refused before anything starts, naming
// what was typed and what a port is.
class BadPortInTheWindow : public FormFixture, public testing::WithParamInterface<const char*> {};

TEST_P(BadPortInTheWindow, IsNamedInTheNoticeAndFocused)
{
    form->edtDirBanco->setText(ScratchFile(QStringLiteral("DUV.FDB")));
    QTest::keyClicks(form->edtPorta, QString::fromUtf8(GetParam()));
    answers.PressInBox(QStringLiteral("OK"));
    QTest::mouseClick(form->btnProcedimento, Qt::LeftButton);
    EXPECT_TRUE(answers.AllAnswered());
    ASSERT_EQ(answers.boxes.size(), 1u);
    EXPECT_EQ(answers.boxes[0].text, expected::BadPort(QString::fromUtf8(GetParam())));
    EXPECT_EQ(answers.boxes[0].title, QStringLiteral("ui_widget_tests"));
    EXPECT_EQ(form->focusWidget(), form->edtPorta);
    EXPECT_EQ(LogLines(), QStringList{QString()}); // nothing started
    EXPECT_TRUE(form->btnProcedimento->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Ports, BadPortInTheWindow, testing::Values("abc", "99999", "65536", "0", "-1", "30 50"));

// A dead run's record beside the chosen database is put right as soon as the file is
// chosen, but only at a port: with none in the field, or one the server could never
// listen on, the notice asks for it and the record stays for the procedure to come.
class RepairWithoutAPort : public FormFixture, public testing::WithParamInterface<const char*> {};

TEST_P(RepairWithoutAPort, AsksForThePortAndLeavesTheRecord)
{
    const QString database = ScratchFile(QStringLiteral("DUV.FDB"));
    const QString record = RunRecordPath(database);
    RunRecord dead;
    dead.procedure = QStringLiteral("backup");
    dead.started = QDateTime::currentDateTimeUtc();
    dead.process = 99999;
    dead.database = QStringLiteral("DUV.FDB");
    WriteTestFile(record, RecordText(dead));
    QTest::keyClicks(form->edtPorta, QString::fromUtf8(GetParam()));
    answers.AcceptFile(database);
    answers.PressInBox(QStringLiteral("OK"));
    QTest::mouseClick(form->btnSelBanco, Qt::LeftButton);
    EXPECT_TRUE(answers.AllAnswered());
    ASSERT_EQ(answers.boxes.size(), 1u);
    EXPECT_TRUE(answers.boxes[0].text.endsWith(QStringLiteral(
        ". Informe a porta do Firebird: o banco de dados será conferido quando um procedimento começar.")))
        << answers.boxes[0].text.toStdString();
    EXPECT_EQ(answers.boxes[0].icon, QMessageBox::NoIcon);
    EXPECT_TRUE(QFileInfo::exists(record));
}

INSTANTIATE_TEST_SUITE_P(Ports, RepairWithoutAPort, testing::Values("", "abc", "0", "70000"));

// A cancelled dialog identifies again the file it last accepted, and before the first
// one an empty name, which is not recognised; the path field keeps what was typed.
TEST_F(Selection, CancelIdentifiesTheLastAcceptedFileAgain)
{
    form->edtDirBanco->setText(QStringLiteral("typed by hand"));
    answers.CancelDialog();
    answers.PressInBox(QStringLiteral("OK"));
    QTest::mouseClick(form->btnSelBanco, Qt::LeftButton);
    ASSERT_EQ(answers.boxes.size(), 1u);
    EXPECT_EQ(answers.boxes[0].text, expected::InvalidNoticeWithHelp(QStringLiteral("\n")));
    EXPECT_EQ(form->edtDirBanco->text(), QStringLiteral("typed by hand"));
    EXPECT_TRUE(BoldLabels(*form).isEmpty());

    answers.AcceptFile(ScratchFile(QStringLiteral("DUV.FDB")));
    QTest::mouseClick(form->btnSelBanco, Qt::LeftButton);
    form->edtDirBanco->setText(QStringLiteral("/outro/caminho.FDB"));
    form->lblDuv->setFont(form->GroupBox1->font());
    answers.CancelDialog();
    QTest::mouseClick(form->btnSelBanco, Qt::LeftButton);
    EXPECT_TRUE(answers.AllAnswered());
    EXPECT_EQ(answers.boxes.size(), 1u); // no further notice
    EXPECT_EQ(form->edtDirBanco->text(), QStringLiteral("/outro/caminho.FDB"));
    EXPECT_EQ(BoldLabels(*form), QStringList{QStringLiteral("lblDuv")});
}

// The path notice stays the only box. A dialog cancelled from the select button before any file
// was accepted does add the invalid-name notice; one cancelled from Start does not.
TEST_F(Selection, StartWithoutAPathAndACancelledDialogLeavesThePathEmpty)
{
    QTest::keyClicks(form->edtPorta, QStringLiteral("3050"));
    answers.PressInBox(QStringLiteral("OK"));
    answers.CancelDialog();
    QTest::mouseClick(form->btnProcedimento, Qt::LeftButton);
    EXPECT_TRUE(answers.AllAnswered());
    ASSERT_EQ(answers.boxes.size(), 1u);
    EXPECT_EQ(answers.boxes[0].text, expected::kPathNotice);
    EXPECT_TRUE(form->edtDirBanco->text().isEmpty());
    EXPECT_TRUE(BoldLabels(*form).isEmpty());
    EXPECT_TRUE(form->btnProcedimento->isEnabled());
}
