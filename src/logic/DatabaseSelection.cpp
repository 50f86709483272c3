// The select button, the dialog's close hook and the identification of the chosen
// file: members of MaintenanceLogic, declared in MaintenanceLogic.h.
#include "MaintenanceLogic.h"

#include "FileTypeRule.h"
#include "LogicTexts.h"
#include "PasswordSettings.h"
#include "PathTexts.h"
#include "RecognisedDatabases.h"

void MaintenanceLogic::btnSelBancoClick(void* /*Sender*/)
{
    // A cancelled dialog leaves the path field alone, but the file accepted last is still
    // identified again. That matters after a run, which clears the identification.
    if (ExecuteDialog()) SetDirBancoText(DialogPath());
    ValidaSistema();
}

void MaintenanceLogic::odDirBaseCanClose(void* /*Sender*/, bool& /*CanClose*/)
{
    // Accepting a backup switches the selection to restore; other file types leave it as it is.
    // CanClose is not touched, so no file is refused here.
    if (FileTypeText(DialogPath()) == u".FBK") SetProcIndex(procRestaurar);
}

bool MaintenanceLogic::ValidaSistema()
{
    for (int label = 0; label < kSystemLabelCount; ++label) SetSystemLabelBold(static_cast<SystemLabel>(label), false);

    const QString path = DialogPath();
    const std::optional<Identification> identified = IdentifyFile(path);
    if (!identified) {
        ShowNotice(kInvalidNotice);
        // The names and login in state_ keep their earlier values here; the empty identifiedPath_
        // is what stops Start from using them.
        identifiedPath_.clear();
        return false;
    }
    const RecognisedDatabase* row = identified->row;

    state_.usuario = QString::fromUtf16(row->account);
    const PasswordSettings::Lookup password = passwords_.Find(state_.usuario);
    state_.senha = password.password;
    state_.nomeBanco = identified->nomeBanco;
    state_.exer = identified->exer;
    SetSystemLabelBold(row->label, true);
    identifiedPath_ = path;
    // A password problem is only reported: the file still counts as identified, with whatever
    // password the lookup gave.
    if (!password.problem.isEmpty()) ShowNotice(password.problem);
    return true;
}
