/*
 * These tests open the message boxes and check what each shows and returns, how the application
 * title is derived, and what happens to exceptions thrown while events are handled. Opening a box
 * blocks its caller, so each test first queues its answer in a ModalAnswers, which acts from
 * inside the box's own event loop and records what it saw in `boxes`. The checks on that record
 * run once the box has closed. The last two tests throw from an event and from a click handler,
 * and expect an error box, after which the program goes on.
 */
#include "MessageBoxes.h"
#include "ApplicationTitle.h"
#include "Exception.h"
#include "ExpectedTexts.h"
#include "ModalAnswers.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QTest>

#include "QtPrinting.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// One row per kind of box: how to open it and what ModalAnswers should then have recorded.
// Captions carry their `&`, because they are compared with the raw text of the buttons.
struct BoxKind {
    const char* what;
    std::function<void(const QString&)> show;
    QString title;
    QMessageBox::Icon icon;
    QStringList buttons;
    QString defaultButton;
    QString escapeButton;
};

std::vector<BoxKind> BoxKinds()
{
    const QString ok = QStringLiteral("OK");
    return {
        {"information", ShowInformationBox, QStringLiteral("Informação"), QMessageBox::Information, {ok}, ok, ok},
        {"error", ShowErrorBox, QStringLiteral("Erro"), QMessageBox::Critical, {ok}, ok, ok},
        {"notice", ShowNoticeBox, ApplicationTitle(), QMessageBox::NoIcon, {ok}, ok, ok},
        {"confirmation",
         [](const QString& text) { ShowConfirmationBox(text); },
         QStringLiteral("Confirmar"),
         QMessageBox::Question,
         {QStringLiteral("&Sim"), QStringLiteral("&Não")},
         QStringLiteral("&Sim"),
         QStringLiteral("&Não")},
    };
}

} // namespace

TEST(MessageBoxes, EachKindHasItsTitleIconAndButtonsAndIsModalAndCentred)
{
    for (const BoxKind& kind : BoxKinds()) {
        SCOPED_TRACE(kind.what);
        ModalAnswers answers;
        // The default button is pressed by its caption, so a box without that button fails here
        // and is closed instead of waiting for ever.
        answers.PressInBox(kind.defaultButton);
        kind.show(expected::kPortNotice);
        // An ASSERT, since the next line reads the first element and would be out of range if no
        // box had come up.
        ASSERT_EQ(answers.boxes.size(), 1u);
        const SeenBox& box = answers.boxes[0];
        EXPECT_EQ(box.title, kind.title);
        EXPECT_EQ(box.text, expected::kPortNotice);
        EXPECT_EQ(box.icon, kind.icon);
        EXPECT_EQ(box.buttons, kind.buttons);
        EXPECT_EQ(box.defaultButton, kind.defaultButton);
        EXPECT_EQ(box.escapeButton, kind.escapeButton);
        EXPECT_TRUE(box.applicationModal);
        EXPECT_TRUE(box.centredOnScreen);
    }
}

TEST(MessageBoxes, CarriageReturnsBreakLinesAndMarkupStaysText)
{
    struct Case {
        QString given;
        QString shown;
    };
    // A lone `\r` becomes one line break, so `\r\r` gives an empty line between the texts, while
    // the pair `\r\n` counts as a single break and not two. Tags, `&` and backslashes must come
    // through unchanged.
    const Case cases[] = {
        {QStringLiteral("Backup realizado com sucesso!\r\rTempo Gasto: 00:05:02"),
         QStringLiteral("Backup realizado com sucesso!\n\nTempo Gasto: 00:05:02")},
        {expected::kBackupHeading + QStringLiteral("\r\n") + expected::kErrorPrefix +
             QStringLiteral("unavailable database"),
         expected::kBackupHeading + u'\n' + expected::kErrorPrefix + QStringLiteral("unavailable database")},
        {QStringLiteral("<b>C:\\a & b</b>"), QStringLiteral("<b>C:\\a & b</b>")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given.toStdString());
        ModalAnswers answers;
        Qt::TextFormat format = Qt::AutoText;
        // The text format is not part of SeenBox, so it is read here while the box still exists.
        // Starting from AutoText means that the check below fails if this action never runs.
        answers.ActOnBox([&format](QMessageBox& box) {
            format = box.textFormat();
            box.accept();
        });
        ShowErrorBox(c.given);
        ASSERT_EQ(answers.boxes.size(), 1u);
        EXPECT_EQ(answers.boxes[0].text, c.shown);
        EXPECT_EQ(format, Qt::PlainText);
    }
}

TEST(MessageBoxes, ConfirmationIsYesOnlyWhenSimIsChosen)
{
    struct Case {
        const char* how;
        std::function<void(QMessageBox&)> answer;
        bool yes;
    };
    // Builds an answer that clicks the button with this exact caption, `&` included. A caption
    // that matches nothing clicks nothing, and the box would stay open. Only the pointer is
    // captured, which is enough for string literals.
    auto press = [](const char* caption) {
        return [caption](QMessageBox& box) {
            for (QAbstractButton* button : box.buttons())
                if (button->text() == QString::fromUtf8(caption)) QTest::mouseClick(button, Qt::LeftButton);
        };
    };
    const Case cases[] = {
        {"&Sim pressed", press("&Sim"), true},
        {"&Não pressed", press("&Não"), false},
        {"Enter", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); }, true},
        {"Escape", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); }, false},
        {"close box", [](QMessageBox& box) { box.close(); }, false},
        {"access key N",
         [](QMessageBox& box) {
             // Qt delivers Alt shortcuts only to the active window, so the key must wait until the
             // box is active.
             EXPECT_TRUE(QTest::qWaitForWindowActive(&box));
             QTest::keyClick(&box, Qt::Key_N, Qt::AltModifier);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        ModalAnswers answers;
        answers.ActOnBox(c.answer);
        EXPECT_EQ(ShowConfirmationBox(expected::kCopyQuestion), c.yes);
        EXPECT_TRUE(answers.AllAnswered());
    }
}

TEST(ApplicationTitle, IsTheExecutablesNameUpToItsFirstDotWithTheRestInLowerCase)
{
    // The folder goes first, so dots in `/pasta.com.pontos` do not count. `UtilitarioBackup.exe`
    // is then cut to `UtilitarioBackup`, its first letter stays as it is and the rest is lowered,
    // giving `Utilitariobackup`. `.oculto` has nothing before its first dot and gives an empty
    // title. `ÉDIÇÃO` shows that accented letters are lowered too.
    const std::pair<const char*, const char*> cases[] = {
        {"/usr/bin/utilitario-backup", "utilitario-backup"},
        {"/opt/bin/UtilitarioBackup.exe", "Utilitariobackup"},
        {"UTILITARIO.BACKUP.EXE", "Utilitario"},
        {"/pasta.com.pontos/Programa", "Programa"},
        {"/usr/bin/ÉDIÇÃO", "Édição"},
        {"/usr/bin/.oculto", ""},
    };
    for (const auto& [path, title] : cases)
        EXPECT_EQ(ApplicationTitleOf(QString::fromUtf8(path)), QString::fromUtf8(title)) << path;
    // Without an argument the title comes from the running program, so this expectation has to
    // follow the name of the test executable.
    EXPECT_EQ(ApplicationTitle(), QStringLiteral("ui_widget_tests"));
}

namespace {

// Raises whatever it is given when it receives an event.
class Thrower : public QObject {
public:
    explicit Thrower(std::function<void()> raise) : raise_(std::move(raise)) {}
    bool event(QEvent* event) override
    {
        // The exception leaves through Qt's event delivery, as one from any real handler would.
        if (event->type() == QEvent::User) raise_();
        return QObject::event(event);
    }

private:
    std::function<void()> raise_;
};

} // namespace

TEST(Application, FailuresThatReachTheEventLoopAreShownInAnErrorBox)
{
    struct Case {
        const char* what;
        std::function<void()> raise;
        QString shown;
    };
    const Case cases[] = {
        {"the program's failure", [] { throw Exception(expected::kErrorPrefix + QStringLiteral("falhou")); },
         expected::kErrorPrefix + QStringLiteral("falhou")},
        {"a standard failure", [] { throw std::runtime_error("sem memória"); }, QStringLiteral("sem memória")},
        {"anything else", [] { throw 42; }, QStringLiteral("Erro inesperado.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ModalAnswers answers;
        answers.PressInBox(QStringLiteral("OK"));
        Thrower thrower(c.raise);
        // Posted and not called directly, so that the event loop delivers it. The queue takes
        // ownership of the event, which is why it is allocated with `new`.
        QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
        QCoreApplication::processEvents(); // the loop goes on after the box
        ASSERT_EQ(answers.boxes.size(), 1u);
        EXPECT_EQ(answers.boxes[0].title, QStringLiteral("Erro"));
        EXPECT_EQ(answers.boxes[0].icon, QMessageBox::Critical);
        EXPECT_EQ(answers.boxes[0].text, c.shown);
    }
}

TEST(Application, AFailingClickHandlerLeavesTheProgramRunning)
{
    ModalAnswers answers;
    answers.PressInBox(QStringLiteral("OK"));
    QPushButton button(QStringLiteral("Começar"));
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&clicks] {
        // Only the first click throws. The second shows that the button still works: two clicks
        // counted, but one box.
        if (++clicks == 1) throw Exception(QStringLiteral("primeira"));
    });
    button.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
    QTest::mouseClick(&button, Qt::LeftButton);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicks, 2);
    ASSERT_EQ(answers.boxes.size(), 1u);
    EXPECT_EQ(answers.boxes[0].text, QStringLiteral("primeira"));
}
