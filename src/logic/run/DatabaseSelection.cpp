// The identification of the chosen file: a member of MaintenanceLogic, declared in
// MaintenanceLogic.h.
#include "MaintenanceLogic.h"

#include "FrontEnd.h"
#include "LogicTexts.h"
#include "PasswordSettings.h"
#include "RecognisedDatabases.h"

// Identifies the chosen file and fills state_ with its account, password and database details.
// Returns whether it was recognised; if not, state_ keeps its earlier values and only
// identifiedPath_ is cleared.
bool MaintenanceLogic::ValidaSistema(const QString& chosenPath)
{
    const std::optional<Identification> identified = IdentifyFile(chosenPath);
    if (!identified) {
        frontEnd_.Recognised(std::nullopt);
        frontEnd_.Show({Outcome::Notice, kInvalidNotice});
        identifiedPath_.clear();
        return false;
    }
    const RecognisedDatabase* row = identified->row;

    state_.usuario = QString::fromUtf16(row->account);
    const PasswordSettings::Lookup password = passwords_.Find(state_.usuario);
    state_.senha = password.password;
    state_.nomeBanco = identified->nomeBanco;
    state_.exer = identified->exer;
    frontEnd_.Recognised(row->label);
    identifiedPath_ = chosenPath;
    // A problem with the password is shown as a notice, but the file still counts as identified.
    if (!password.problem.isEmpty()) frontEnd_.Show({Outcome::Notice, password.problem});
    return true;
}
