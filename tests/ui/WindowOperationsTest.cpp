/*
 * Calls the window as the program's work does, through the interface AsFrontEnd() returns, without
 * running a backup or a restore. The tests check what such calls leave in the log, on the two
 * buttons and on the system labels. The last one runs the real event loop and ends it in the two
 * ways open to a user.
 */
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

} // namespace

TEST_F(WindowOperations, LogLinesAreAppendedEachAsOneLineEvenWhenEmpty)
{
    struct Case {
        const char* what;
        QStringList appended;
    };
    // Empty lines are the hard part: a log holding one empty line has the same text as an empty
    // log, yet the next line must become the second and not replace it.
    const Case cases[] = {
        {"an empty first line", {QString(), QStringLiteral("gbak: restoring")}},
        {"empty lines between", {QStringLiteral("a"), QString(), QString(), QStringLiteral("b")}},
        {"a single empty line then text", {QString(), QString(), QStringLiteral("x")}},
        {"plain lines in order", {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}},
        {"a line with markup", {QStringLiteral("<b>not bold</b>")}},
    };
    // A Start command with both fields filled in empties the log, then stops at the
    // selection nobody made.
    QTest::keyClicks(form->edtPorta, QStringLiteral("3050"));
    // Typed and not chosen in the dialog, so no system has been recognised, and Start stops with
    // the choose notice even though the name is a known one.
    QTest::keyClicks(form->edtDirBanco, QStringLiteral("/dados/DUV.FDB"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Gives Start something to empty; if it stayed, LogLines() would begin with it.
        AsFrontEnd().Log(QStringLiteral("earlier line"));
        answers.PressInBox(QStringLiteral("OK"));
        QTest::mouseClick(form->btnProcedimento, Qt::LeftButton);
        ASSERT_FALSE(answers.boxes.empty());
        // Boxes pile up over the cases, so the last one belongs to this round.
        EXPECT_EQ(answers.boxes.back().text, expected::kChooseNotice);
        for (const QString& line : c.appended) AsFrontEnd().Log(line);
        EXPECT_EQ(LogLines(), c.appended);
    }
}

// Lines of both jobs go to the same log as they come, with nothing added and the empty one kept.
TEST_F(WindowOperations, ProgressHandlersAppendTheServersLines)
{
    AsFrontEnd().Log(expected::kBackupBanner);
    AsFrontEnd().ServerLine(Job::Backup, QStringLiteral("gbak:readied database for backup"));
    AsFrontEnd().ServerLine(Job::Backup, QString());
    AsFrontEnd().ServerLine(Job::Restore, QStringLiteral("gbak:finishing, closing, and going home"));
    EXPECT_EQ(LogLines(), (QStringList{expected::kBackupBanner, QStringLiteral("gbak:readied database for backup"),
                                       QString(), QStringLiteral("gbak:finishing, closing, and going home")}));
}

TEST_F(WindowOperations, StartAloneOrStartAndExitTogether)
{
    struct Case {
        const char* what;
        std::function<void()> act;
        bool start;
        bool exit;
    };
    // The rows run in this order on one form, so each idle row also checks that the buttons come
    // back from the state before it. While preparing, Exit stays usable.
    const Case cases[] = {
        {"preparing: Start alone off", [this] { AsFrontEnd().SetActivity(Activity::Preparing); }, false, true},
        {"idle", [this] { AsFrontEnd().SetActivity(Activity::Idle); }, true, true},
        {"working: both off", [this] { AsFrontEnd().SetActivity(Activity::Working); }, false, false},
        {"idle again", [this] { AsFrontEnd().SetActivity(Activity::Idle); }, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.act();
        EXPECT_EQ(form->btnProcedimento->isEnabled(), c.start);
        EXPECT_EQ(form->btnSair->isEnabled(), c.exit);
    }
}

TEST_F(WindowOperations, SystemLabelsGoBoldAloneAndBackToPlain)
{
    const QList<QLabel*> labels = form->GroupBox1->findChildren<QLabel*>();
    ASSERT_EQ(labels.size(), kSystemLabelCount);
    // The index serves both as the place in the child list and as the SystemLabel value, so the
    // labels must be created in the enum's order.
    for (int index = 0; index < kSystemLabelCount; ++index) {
        QLabel* label = labels[index];
        SCOPED_TRACE(label->objectName().toStdString());
        AsFrontEnd().Recognised(static_cast<SystemLabel>(index));
        for (QLabel* other : labels) EXPECT_EQ(other->font().bold(), other == label);
        // Built from the group's font, so that the mark may change the weight and nothing else.
        QFont boldAlone = form->GroupBox1->font();
        boldAlone.setBold(true);
        EXPECT_EQ(label->font(), boldAlone);
        EXPECT_EQ(label->size(), label->sizeHint()); // the bold caption is not cut
        // No system recognised: the mark goes away and the label shrinks back to its plain size.
        AsFrontEnd().Recognised(std::nullopt);
        EXPECT_EQ(label->font(), form->GroupBox1->font());
        EXPECT_EQ(label->size(), label->sizeHint());
    }
}

// Exit and the close box end the program's event loop at once, without a question.
TEST_F(WindowOperations, ExitAndTheCloseBoxEndTheProgram)
{
    const std::pair<const char*, std::function<void(TForm1&)>> ways[] = {
        {"Exit", [](TForm1& f) { QTest::mouseClick(f.btnSair, Qt::LeftButton); }},
        {"close box", [](TForm1& f) { f.windowHandle()->close(); }},
    };
    for (const auto& [what, close] : ways) {
        SCOPED_TRACE(what);
        // The first way leaves the window hidden, so it is shown again, and the close box needs a
        // window that is really on screen.
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        // Queued so that it runs inside exec(): ending the loop before it has started would have
        // no effect.
        QTimer::singleShot(0, form.get(), [&, close = close] { close(*form); });
        QTimer stuck; // only so that a failure does not hang the test run
        stuck.setSingleShot(true);
        QObject::connect(&stuck, &QTimer::timeout, [] { QCoreApplication::exit(1); });
        stuck.start(20000);
        // The form's own ending gives 0 and the timer's gives 1, so a window that does not close
        // fails here after twenty seconds.
        EXPECT_EQ(QCoreApplication::exec(), 0);
        EXPECT_FALSE(form->isVisible());
    }
}
