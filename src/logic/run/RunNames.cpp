/*
 * Joins folder, base name, year suffix and a closing suffix into the paths a run works with.
 * Lasting names then go through SpelledInFolder and temporary ones through UnusedFileName, while a
 * dated rescue name is tested against the disk here. The methods change no field, but their
 * answers can change as the folder's contents do.
 */
#include "run/RunNames.h"

#include "files/FileOperations.h"
#include "names/FolderNames.h"
#include "names/GenerationNames.h"
#include "names/PathTexts.h"
#include "names/RecognisedDatabases.h"

#include <QFileInfo>

RunNames::RunNames(QString dirbkp, QString nomeBanco, QString exer)
    : dirbkp_(std::move(dirbkp)), nomeBanco_(std::move(nomeBanco)), exer_(std::move(exer))
{
}

RunNames::RunNames(const QString& chosen, const Identification& identified)
    : RunNames(DirectoryPart(chosen), identified.nomeBanco, identified.exer)
{
}

QString RunNames::Backup() const { return Output(QStringLiteral(".FBK")); }

QString RunNames::Database() const { return Output(QStringLiteral(".FDB")); }

QString RunNames::OriginalCopy() const { return Output(QStringLiteral("ORIGINAL.FDB")); }

QString RunNames::NewBackup() const { return Unused(QStringLiteral(".BACKUP-"), QStringLiteral(".FBK")); }

QString RunNames::ReindexBackup() const { return Unused(QStringLiteral(".REINDEX-"), QStringLiteral(".FBK")); }

QString RunNames::Scratch() const { return Unused(QStringLiteral(".VERIFICA-"), QStringLiteral(".FDB")); }

QString RunNames::RescueCopy() const { return Unused(QStringLiteral(".COPIA-RESGATE-"), QStringLiteral(".FDB")); }

QString RunNames::RescueBackup() const { return Unused(QStringLiteral(".BACKUP-RESGATE-"), QStringLiteral(".FBK")); }

QString RunNames::Rescue(const QDateTime& when) const
{
    const QDateTime local = when.toLocalTime();
    for (const QString& format : GenerationDateFormats()) {
        const QString name = Built(QStringLiteral(".RESGATE-") + local.toString(format) + QStringLiteral(".FDB"));
        // A rescue leaves two files, so a date form is accepted only when both the database and
        // its report are free.
        if (!QFileInfo::exists(name) && !QFileInfo::exists(RescueReport(name))) return name;
    }
    return Unused(QStringLiteral(".RESGATE-"), QStringLiteral(".FDB"));
}

// Drops exactly four characters, so the name must end in ".FDB": "KORV2021.FDB" becomes
// "KORV2021.txt".
QString RescueReport(const QString& rescued) { return rescued.chopped(4) + QStringLiteral(".txt"); }

// Adds no separator, so dirbkp_ must already end with its own.
QString RunNames::Built(const QString& suffix) const { return dirbkp_ + nomeBanco_ + exer_ + suffix; }

QString RunNames::Output(const QString& suffix) const { return SpelledInFolder(Built(suffix)); }

QString RunNames::Unused(const QString& infix, const QString& type) const { return UnusedFileName(Built(infix), type); }
