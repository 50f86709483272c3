#include "PseudoTerminal.h"

#include <QFile>

#include <vector>

#include <csignal>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A null-terminated array of pointers into `texts`, as exec wants it.
std::vector<char*> Pointers(std::vector<QByteArray>& texts)
{
    std::vector<char*> pointers;
    for (QByteArray& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

PseudoTerminal::PseudoTerminal(const QString& program, const QStringList& arguments,
                               const QProcessEnvironment& environment)
{
    // Everything the child needs is made before the fork: the child only calls exec.
    std::vector<QByteArray> argumentTexts{QFile::encodeName(program)};
    for (const QString& argument : arguments) argumentTexts.push_back(argument.toLocal8Bit());
    std::vector<QByteArray> environmentTexts;
    for (const QString& variable : environment.toStringList()) environmentTexts.push_back(variable.toLocal8Bit());
    const std::vector<char*> argv = Pointers(argumentTexts);
    const std::vector<char*> envp = Pointers(environmentTexts);

    child_ = ::forkpty(&terminal_, nullptr, nullptr, nullptr);
    if (child_ == 0) {
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
}

PseudoTerminal::~PseudoTerminal()
{
    if (terminal_ >= 0) ::close(terminal_);
    if (child_ > 0) {
        ::kill(child_, SIGKILL);
        ::waitpid(child_, nullptr, 0);
    }
}

QByteArray PseudoTerminal::Read(const std::function<bool(const QByteArray&)>& enough)
{
    QByteArray shown;
    while (terminal_ >= 0 && !(enough && enough(shown))) {
        pollfd p{terminal_, POLLIN, 0};
        // Only a guard against a hung program; the tests measure no time.
        if (::poll(&p, 1, 60000) <= 0) break;
        char buffer[4096];
        const ssize_t n = ::read(terminal_, buffer, sizeof buffer);
        if (n <= 0) break; // EIO once the program has closed the terminal
        shown.append(buffer, n);
    }
    return shown;
}

bool PseudoTerminal::Type(const QByteArray& text)
{
    return ::write(terminal_, text.constData(), size_t(text.size())) == text.size();
}

int PseudoTerminal::Wait()
{
    if (terminal_ >= 0) ::close(terminal_);
    terminal_ = -1;
    if (!Started()) return -1;
    int status = 0;
    const bool ended = ::waitpid(child_, &status, 0) == child_;
    child_ = -1;
    return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
