#include "JobAttachments.h"

#include "DatabaseAttachment.h"

#include <QRegularExpression>

void EndJobAttachments(FbClientLibrary& library, const DatabaseAddress& address, const QString& serviceConnection)
{
    // The name goes into the statement's text: only an address and a port may.
    static const QRegularExpression kAddress(QStringLiteral("^[0-9A-Fa-f.:]+/[0-9]+$"));
    if (!kAddress.match(serviceConnection).hasMatch()) return;
    DatabaseAttachment attachment(library, address, DatabaseAttachment::EndJob);
    attachment.ExecuteAndCommit("delete from mon$attachments where mon$remote_address = '" +
                                serviceConnection.toLatin1() + "' and mon$attachment_id <> current_connection");
}
