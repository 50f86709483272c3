#pragma once

#include "ExpectedTexts.h"
#include "FormFixture.h"
#include "PrivateFirebird.h"
#include "ServerFolder.h"

#include <QRegularExpression>
#include <QStringList>

// The busy pointer is on.
bool Busy();
// The text of a success box: `text`, then the time spent.
QRegularExpression SuccessBox(const QString& text);
bool AnyLineStartsWith(const QStringList& lines, const QString& start);

// The real window against the private server: the test types, picks files in the
// real dialog, chooses the procedure, presses Start and answers the boxes.
class EndToEnd : public FormFixture {
protected:
    EndToEnd();

    QString Path(const QString& name) const { return databases.Path(name); }

    // A database with one customer, whose rows the tests count.
    void CreateDatabase(const QString& account, const QString& name);
    int Rows(const QString& account, const QString& name);
    // Customers numbered up to `count`, for a job long enough to be caught at work.
    void AddCustomers(const QString& account, const QString& name, int count);
    // `database` backed up through the window, to success.
    void BackUp(const QString& database);
    // A database of `account` backed up through the window, then given a second row.
    void BackedUpThenChanged(const QString& account, const QString& database);
    // Chooses `backup` in the dialog, whose hook moves the choice to Restaurar, and
    // restores it: the second box of the test is the restore's success.
    void RestoreWithSuccess(const QString& backup);

    void TypePort(int port);
    void Choose(const QString& name);
    void ChooseProcedure(int index);
    void Start();

    // What the window's run says of the parallel workers it asks of this server: half
    // this machine's processors, within the MaxParallelWorkers that a database in place
    // tells; nothing on a server before 5.0, or when that comes to a single worker.
    QStringList WorkersLines(bool databaseInPlace = true) const;
    // The log after a successful run: the banner, what it says of its workers, the
    // server's lines, two empty lines and the closing line.
    void ExpectSuccessLog(const QString& banner);
    void ExpectButtonsEnabledAndPointerBack();

    QStringList Files() const { return databases.Files(); }

    PrivateFirebird& server;
    ServerFolder databases;
    QStringList serverLines;
    bool busyOnEveryLine = true;
};
