/*
 * Drives the real form with mouse clicks and typed keys against a shared server, in a folder of
 * databases made for the test. Each answer to a file dialog or message box is queued before the
 * click that opens it, because the click returns only after the form has handled it. Start begins
 * a new record of server lines and pointer state, the form's handler fills it during the run, and
 * ExpectSuccessLog compares it with the log, so it speaks for the latest run alone.
 */
#include "EndToEndFixture.h"
#include "RowsSql.h"
#include "run/ParallelWorkers.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

using namespace expected;

bool Busy()
{
    // With no override cursor set Qt returns null, so the pointer is tested before its shape is
    // read.
    return QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
}

QRegularExpression SuccessBox(const QString& text)
{
    return QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(text) +
                              QStringLiteral("\n\nTempo Gasto: \\d\\d:\\d\\d:\\d\\d$"));
}

bool AnyLineStartsWith(const QStringList& lines, const QString& start)
{
    return std::any_of(lines.begin(), lines.end(), [&](const QString& line) { return line.startsWith(start); });
}

EndToEnd::EndToEnd()
    : FormFixture(PrivateFirebird::Shared().Passwords(RecognisedAccounts())), server(PrivateFirebird::Shared()),
      databases(server, QStringLiteral("windowXXXXXX"))
{
    // Every server line passes through the window's own handlers; the test notes
    // the busy pointer on the way.
    form->onServerLine = [this](const QString& line) {
        serverLines << line;
        // Once false it stays false until the next Start: a single line arriving without the wait
        // pointer fails the run.
        busyOnEveryLine = busyOnEveryLine && Busy();
    };
}

void EndToEnd::CreateDatabase(const QString& account, const QString& name)
{
    databases.CreateDatabase(account, name, QStringLiteral("Ana"),
                             QStringLiteral("create table CLIENTE (ID integer not null primary key, NOME varchar(40));"
                                            "insert into CLIENTE values (1, 'Ana');"));
}

int EndToEnd::Rows(const QString& account, const QString& name)
{
    const QString out = server.Query(account, Path(name), QStringLiteral("select count(*) from CLIENTE;"));
    // Takes the digits that end the output, below the column heading; output that does not end in
    // a number counts as 0.
    return QRegularExpression(QStringLiteral("(\\d+)\\s*$")).match(out.trimmed()).captured(1).toInt();
}

void EndToEnd::BackUp(const QString& database)
{
    TypePort(server.Port());
    Choose(database);
    answers.PressInBox(QStringLiteral("OK"));
    Start();
    ASSERT_FALSE(answers.boxes.empty());
    ASSERT_EQ(answers.boxes.back().title, QStringLiteral("Informação")) << answers.boxes.back().text.toStdString();
}

void EndToEnd::BackedUpThenChanged(const QString& account, const QString& database)
{
    CreateDatabase(account, database);
    // A failed assertion leaves only the function it is in, so this wrapper stops the insert too.
    // Afterwards the backup holds one customer and the database two, which lets Rows tell a
    // restored database from an untouched one.
    ASSERT_NO_FATAL_FAILURE(BackUp(database));
    server.Query(account, Path(database), QStringLiteral("insert into CLIENTE values (2, 'Bia'); commit;"));
}

void EndToEnd::RestoreWithSuccess(const QString& backup)
{
    Choose(backup);
    EXPECT_EQ(ChosenItem(), 1);
    answers.PressInBox(QStringLiteral("OK"));
    Start();
    // Boxes add up across runs: index 0 is the earlier backup's and index 1 this restore's, so
    // exactly one box must precede this call.
    ASSERT_EQ(answers.boxes.size(), 2u);
    EXPECT_TRUE(SuccessBox(QStringLiteral("Backup restaurado com sucesso!")).match(answers.boxes[1].text).hasMatch())
        << answers.boxes[1].text.toStdString();
}

void EndToEnd::TypePort(int port)
{
    // Typed keys are added to the text already there, so the field is emptied first.
    form->edtPorta->clear();
    QTest::keyClicks(form->edtPorta, QString::number(port));
}

void EndToEnd::AddCustomers(const QString& account, const QString& name, int count)
{
    server.Query(account, Path(name),
                 RowsSql(QStringLiteral("CLIENTE"), QStringLiteral(":i, 'cliente ' || :i"), count, 2));
}

void EndToEnd::Choose(const QString& name)
{
    answers.AcceptFile(Path(name));
    QTest::mouseClick(form->btnSelBanco, Qt::LeftButton);
}

void EndToEnd::ChooseProcedure(int index)
{
    QTest::mouseClick(form->rdgProc->findChildren<QRadioButton*>().at(index), Qt::LeftButton);
}

void EndToEnd::Start()
{
    serverLines.clear();
    busyOnEveryLine = true;
    QTest::mouseClick(form->btnProcedimento, Qt::LeftButton);
    EXPECT_TRUE(answers.AllAnswered());
}

QStringList EndToEnd::WorkersLines(bool databaseInPlace) const
{
    // Only the major number is kept: "2.5" becomes 2 with minor 0.
    const ServerVersion version{server.Version().section(u'.', 0, 0).toInt(), 0, QString()};
    const std::optional<int> ceiling = databaseInPlace ? server.MaxParallelWorkers() : std::nullopt;
    const QString told = ChooseWorkers(DefaultParallelWorkers(false), version, ceiling).told;
    return told.isEmpty() ? QStringList{} : QStringList{told};
}

void EndToEnd::ExpectSuccessLog(const QString& banner)
{
    const QStringList expected =
        QStringList{banner} + WorkersLines() + serverLines + QStringList{QString(), QString(), kClosingLine};
    EXPECT_EQ(LogLines(), expected);
    EXPECT_TRUE(busyOnEveryLine);
}

void EndToEnd::ExpectButtonsEnabledAndPointerBack()
{
    EXPECT_TRUE(form->btnProcedimento->isEnabled());
    EXPECT_TRUE(form->btnSair->isEnabled());
    // Processes events while it waits, so a pointer restored slightly after the click still
    // passes.
    EXPECT_TRUE(QTest::qWaitFor([] { return QGuiApplication::overrideCursor() == nullptr; }));
}
