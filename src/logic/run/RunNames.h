#pragma once

#include <QDateTime>
#include <QString>

struct Identification;

// The report kept beside a rescued database: its name, ".txt" for ".FDB".
QString RescueReport(const QString& rescued);

// Every name a procedure builds beside the chosen file: its folder (dirbkp), the base
// name (nomeBanco) and the year suffix (exer) of its identification, then a suffix.
// The names of files that stay are spelled as their folder spells them (FolderNames.h)
// and raise Exception when the folder cannot settle them; the temporary ones are new.
class RunNames {
public:
    RunNames(QString dirbkp, QString nomeBanco, QString exer);
    // The names beside `chosen`, a file identified as `identified`.
    RunNames(const QString& chosen, const Identification& identified);

    QString Backup() const;       // ".FBK": the backup a backup writes and a restore reads
    QString Database() const;     // ".FDB": the database a restore replaces
    QString OriginalCopy() const; // "ORIGINAL.FDB": the copy offered before a reindex

    QString NewBackup() const;     // where a backup is written before it takes its name
    QString ReindexBackup() const; // the backup between the two halves of a reindex
    QString Scratch() const;       // the database a verification restores into
    QString RescueCopy() const;    // the copy of a damaged database that its rescue works on
    QString RescueBackup() const;  // the backup of that copy, which the rescue restores
    // The database a rescue writes, dated: "KORV2021.RESGATE-2027-01-02T0700.FDB", with the
    // seconds when that name or its report is taken.
    QString Rescue(const QDateTime& when) const;

private:
    QString Built(const QString& suffix) const;
    QString Output(const QString& suffix) const;
    QString Unused(const QString& infix, const QString& type) const;

    QString dirbkp_;
    QString nomeBanco_;
    QString exer_;
};
