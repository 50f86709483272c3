/*
 * Runs the Start command: it checks the fields, the file type and the identification, then hands
 * over to the chosen procedure. The checks go from cheap to specific, and each shows its own
 * notice when it refuses. The names built here rest on state_, which ValidaSistema fills and
 * RunProtected partly clears after a procedure, so each further run needs a new identification.
 */
#include "MaintenanceLogic.h"

#include "FileOperations.h"
#include "FileTypeRule.h"
#include "PathTexts.h"
#include "ProcedureTexts.h"

namespace {

const QString kBackupBanner = QStringLiteral("--------------GERANDO BACKUP--------------");
const QString kRestoreBanner = QStringLiteral("--------RESTAURANDO BASE DE DADOS--------");
const QString kReindexBanner = QStringLiteral("--------REINDEXANDO BASE DE DADOS--------");
const QString kVerifyBanner = QStringLiteral("-----------VERIFICANDO BACKUP-----------");

} // namespace

MaintenanceLogic::MaintenanceLogic(PasswordSettings& passwords) : passwords_(passwords)
{
    // Restores and reindexes write over an existing database, which this option allows.
    // VerifyBackup uses an FbRestore of its own, without it.
    Restore.Options = roReplace;
}

MaintenanceLogic::~MaintenanceLogic() = default;

void MaintenanceLogic::btnProcedimentoClick(void* /*Sender*/)
{
    if (ValidaCampos()) {
        // Cleared only once the fields are filled in, so a refusal by ValidaCampos leaves the last
        // run's log on view.
        ClearLog();
        if (ValidaArqProc() && SelectionIsIdentified()) {
            SetStartEnabled(false);
            switch (ProcIndex()) {
            case procBackup:
                AppendLog(kBackupBanner);
                GerarBackup();
                break;
            case procRestaurar:
                AppendLog(kRestoreBanner);
                GerearRestore();
                break;
            case procReindexar:
                // Answering no goes on without a copy. A copy that was asked for and failed ends
                // the run before the database is touched, and the identification stays valid for
                // another Start.
                if (Confirm(QStringLiteral("Deseja realizar um copia do banco de dados original?")) &&
                    !CopyOriginal())
                    break;
                AppendLog(kReindexBanner);
                Reindexa();
                break;
            case procVerificar:
                AppendLog(kVerifyBanner);
                Verifica();
                break;
            }
        }
    }
    // Reached after refused checks and a failed copy as well, so Start is not left disabled.
    SetStartEnabled(true);
}

bool MaintenanceLogic::ValidaCampos()
{
    if (PortText().isEmpty()) {
        ShowNotice(QStringLiteral("Informe a porta do firebird!"));
        FocusPort();
        return false;
    }
    if (DirBancoText().isEmpty()) {
        ShowNotice(QStringLiteral("Selecione o banco para realizar o procedimento!"));
        // The accepted path fills the field, but this Start still ends here. ValidaSistema has not
        // run for the file, so SelectionIsIdentified would refuse it.
        if (ExecuteDialog()) SetDirBancoText(DialogPath());
        return false;
    }
    return true;
}

bool MaintenanceLogic::ValidaArqProc()
{
    // The type comes from the dialog's path, not the path field; SelectionIsIdentified, which runs
    // next, makes sure that the two agree.
    state_.exten = FileTypeText(DialogPath());
    if (FileTypeFits(state_.exten, ProcIndex())) return true;
    ShowNotice(QStringLiteral("Tipo de arquivo incompativel com o procedimento realizado"));
    return false;
}

bool MaintenanceLogic::SelectionIsIdentified()
{
    // Without this, names built from an earlier or failed identification could
    // make a restore replace a database the user never chose.
    if (!identifiedPath_.isEmpty() && DialogPath() == identifiedPath_ && DirBancoText() == identifiedPath_)
        return true;
    ShowNotice(QStringLiteral("Selecione o banco de dados com o botão ao lado do caminho antes de começar."));
    return false;
}

bool MaintenanceLogic::CopyOriginal()
{
    // OutputName needs dirbkp, and Reindexa sets it only after this copy.
    state_.dirbkp = DirectoryPart(DialogPath());
    const QString source = DirBancoText();
    const QString copy = OutputName(QStringLiteral("ORIGINAL.FDB"));
    // An earlier ORIGINAL copy of the same name is replaced, but only once the new one is
    // complete.
    const auto failure = CopyFileReplacing(source, copy);
    if (!failure) return true;
    ShowError(
        kReindexErrorHeading +
        QStringLiteral("\r\nNão foi possível copiar o banco de dados %1 para %2: %3").arg(source, copy, *failure));
    return false;
}

QString MaintenanceLogic::OutputName(const QString& suffix) const
{
    // No separator is added, so dirbkp must end with one: "/dados/", "KORV", "2021" and ".FDB"
    // give "/dados/KORV2021.FDB".
    return state_.dirbkp + state_.nomeBanco + state_.exer + suffix;
}
