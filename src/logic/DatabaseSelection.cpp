// The select button, the dialog's close hook and the identification of the chosen
// file: members of MaintenanceLogic, declared in MaintenanceLogic.h.
#include "MaintenanceLogic.h"

#include "BackupGenerations.h"
#include "FileTypeRule.h"
#include "LogicTexts.h"
#include "PasswordSettings.h"
#include "PathTexts.h"
#include "RecognisedDatabases.h"

void MaintenanceLogic::btnSelBancoClick(void* /*Sender*/)
{
    if (ExecuteDialog()) SetDirBancoText(DialogPath());
    ValidaSistema();
}

void MaintenanceLogic::odDirBaseCanClose(void* /*Sender*/, bool& /*CanClose*/)
{
    if (FileTypeText(DialogPath()) == u".FBK") SetProcIndex(procRestaurar);
}

bool MaintenanceLogic::ValidaSistema()
{
    for (int label = 0; label < kSystemLabelCount; ++label) SetSystemLabelBold(static_cast<SystemLabel>(label), false);

    const QString path = DialogPath();
    // A generation kept by the nightly run stands for the backup whose name it dates.
    const QString name = IdentifiedName(GenerationOf(path).value_or(path));
    const RecognisedDatabase* row = FindRecognisedDatabase(name);
    if (!row) {
        ShowNotice(kInvalidNotice);
        identifiedPath_.clear();
        return false;
    }

    state_.usuario = QString::fromUtf16(row->account);
    const PasswordSettings::Lookup password = passwords_.Find(state_.usuario);
    state_.senha = password.password;
    state_.nomeBanco = QString::fromUtf16(row->baseName);
    // A year suffix belongs to the database that gave it; another system's files never carry it.
    state_.exer = row->takesYear ? YearText(name) : QString();
    SetSystemLabelBold(row->label, true);
    identifiedPath_ = path;
    if (!password.problem.isEmpty()) ShowNotice(password.problem);
    return true;
}
