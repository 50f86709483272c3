/*
 * Picks the advice added to a failure by the kind of refusal it carries; the failure's own message
 * stays first in each case.
 */
#include "run/FailureText.h"

#include "Exception.h"
#include "passwords/PasswordSettings.h"
#include "run/SelectionState.h"
#include "texts/LogicTexts.h"

QString FailureText(const Exception& failure, int port, const SelectionState& login)
{
    // The port matters only when no server answered, the login state only when the login was
    // refused.
    switch (failure.Refusal()) {
    case ServerRefusal::Unreachable:
        return failure.Message() + ServerUnreachableHint(port);
    case ServerRefusal::Login:
        // Without a password, why there is none, and how to set it.
        return failure.Message() +
               (login.passwordProblem.isEmpty()
                    ? LoginRefusedHint(PasswordSettings::kToolName, login.usuario, login.passwordFile)
                    : QStringLiteral("\r\n") + login.passwordProblem);
    case ServerRefusal::None:
        break;
    }
    return failure.Message();
}
