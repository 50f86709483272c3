// The password file's lines: any text, account and password. What is set is found,
// what is removed is gone, and the other accounts' lines stay as they were.
#include "FuzzText.h"
#include "passwords/PasswordLines.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QStringList parts = FuzzTexts(data, size);
    const QString text = parts.value(0);
    const QString account = parts.value(1);
    const QString password = parts.value(2);
    const QString other = parts.value(3);
    (void)FindPassword(text, account);

    // Only a name without '=' or line breaks, not empty and not a comment, is an account.
    const auto isAccount = [](const QString& name) {
        return !name.isEmpty() && !name.contains(u'=') && !name.contains(u'\n') && !name.contains(u'\r') &&
               !name.startsWith(u'#');
    };
    const bool isPassword = !password.contains(u'\n') && !password.endsWith(u'\r');
    if (!isAccount(account) || !isPassword) return 0;

    const QString set = WithPassword(text, account, password);
    if (FindPassword(set, account) != password) std::abort();
    const QString removed = WithoutAccount(set, account);
    if (FindPassword(removed, account).has_value()) std::abort();
    // Another account reads the same throughout.
    if (isAccount(other) && other != account &&
        (FindPassword(set, other) != FindPassword(text, other) ||
         FindPassword(removed, other) != FindPassword(text, other)))
        std::abort();
    return 0;
}
