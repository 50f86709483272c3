#include "ServerFixture.h"

#include "TestFiles.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <stdexcept>

ServerFixture::ServerFixture(PrivateFirebird& server) : ServerFolder(server, QStringLiteral("caseXXXXXX"))
{
    passwords_.Write(Server().Passwords(RecognisedAccounts()));
    frontEnd_.port = Server().Port();
}

QByteArray ServerFixture::Bytes(const QString& name) const { return FileContent(Path(name)); }

QString ServerFixture::CreationDate(const QString& account, const QString& name) const
{
    return Server().Query(account, Path(name), QStringLiteral("select mon$creation_date from mon$database;")).trimmed();
}

// Matches the marker anywhere in the name.
QStringList ServerFixture::TemporaryBackups() const { return Files().filter(QStringLiteral(".REINDEX-")); }

HeldAttachment::HeldAttachment(PrivateFirebird& server, const QString& account, const QString& path)
    : process_(std::make_unique<QProcess>())
{
    // Error messages then reach the output read below and end up in the exception's text.
    process_->setProcessChannelMode(QProcess::MergedChannels);
    // The path below is UTF-8, which isql takes as such only under a UTF-8 locale.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    process_->setProcessEnvironment(environment);
    process_->start(QStringLiteral("isql-fb"), {QStringLiteral("-q")});
    if (!process_->waitForStarted()) throw std::runtime_error("cannot run isql-fb");
    // The account unquoted: isql passes a quoted one on as a delimited name, which 2.5 does not know.
    process_->write(QStringLiteral("connect 'localhost/%1:%2' user %3 password '%4';\n"
                                   "select 'attached' from rdb$database;\n")
                        .arg(QString::number(server.Port()), path, account, server.Password(account))
                        .toUtf8());
    QByteArray output;
    // The output may come in pieces, so it is gathered until the query's word appears. The limit
    // of 60000 ms holds for each wait and not for the whole loop.
    while (!output.contains("attached")) {
        if (!process_->waitForReadyRead(60000))
            throw std::runtime_error("isql-fb did not attach: " + output.toStdString());
        output += process_->readAllStandardOutput();
    }
}

HeldAttachment::~HeldAttachment()
{
    // The end of its input makes isql quit, which closes the attachment; the wait lets that happen
    // before the test goes on.
    process_->closeWriteChannel();
    process_->waitForFinished();
}
