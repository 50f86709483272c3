// The command's status line on a terminal: the step, how far the procedure is, the
// lines and the time, rewritten in place and gone before an outcome.
#include "StatusLine.h"
#include "QtPrinting.h"
#include "StreamRedirect.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

namespace {

// Standard output on a new pseudo-terminal while it lives; what was written there is
// read at the terminal's other end.
class StandardOutputOnATerminal {
public:
    StandardOutputOnATerminal()
        : controller_(::posix_openpt(O_RDWR | O_NOCTTY)), terminal_(OpenTerminal(controller_)),
          redirect_(stdout, terminal_)
    {
    }
    ~StandardOutputOnATerminal()
    {
        redirect_.Restore();
        for (int fd : {terminal_, controller_})
            if (fd >= 0) ::close(fd);
    }
    bool Ready() const { return terminal_ >= 0 && redirect_.Redirected(); }
    // Everything shown until now, standard output back where it was.
    QByteArray Shown()
    {
        redirect_.Restore();
        // A mark after the rest: once it has come through, all before it has.
        static const QByteArray kMark = "<fim>";
        if (::write(terminal_, kMark.constData(), size_t(kMark.size())) != kMark.size()) return {};
        QByteArray shown;
        while (!shown.endsWith(kMark)) {
            pollfd p{controller_, POLLIN, 0};
            // Only a guard against a terminal that never answers; nothing here is timed.
            char buffer[4096];
            const ssize_t n = ::poll(&p, 1, 60000) > 0 ? ::read(controller_, buffer, sizeof buffer) : -1;
            if (n <= 0) return shown;
            shown.append(buffer, n);
        }
        return shown.chopped(kMark.size());
    }

private:
    static int OpenTerminal(int controller)
    {
        if (controller < 0 || ::grantpt(controller) != 0 || ::unlockpt(controller) != 0) return -1;
        return ::open(::ptsname(controller), O_RDWR | O_NOCTTY);
    }
    int controller_;
    int terminal_;
    StreamRedirect redirect_;
};

struct StatusCase {
    const char* what;
    Progress progress;
    const char* shown; // between the step and the lines
};

const StatusCase kStatusCases[] = {
    {"NoEstimate", {}, "estimando…"},
    {"Start", {0.0, std::nullopt}, "0 %"},
    {"NoTimeLeft", {0.42, std::nullopt}, "42 %"},
    {"MinutesLeft", {0.42, 185}, "42 % — faltam 4 min"},
    {"NearlyDone", {0.999, std::nullopt}, "99 %"},
};

class StatusLineTest : public testing::TestWithParam<StatusCase> {};

TEST_P(StatusLineTest, ShowsTheProgressBesideTheStepTheLinesAndTheTime)
{
    const StatusCase& c = GetParam();
    QByteArray shown;
    {
        StandardOutputOnATerminal terminal;
        ASSERT_TRUE(terminal.Ready());
        StatusLine status(QStringLiteral("restauração"));
        status.ShowProgress(c.progress);
        status.Print({}, QStringLiteral("uma linha"));
        status.Clear();
        shown = terminal.Shown();
    }
    // The terminal ends each line with a carriage return as well.
    const QString status =
        QStringLiteral("\\[restauração\\] ") + QRegularExpression::escape(QString::fromUtf8(c.shown));
    const QRegularExpression expected(QStringLiteral("^%1, 0 linhas, \\d\\d:\\d\\d:\\d\\d\\r\\x1b\\[Kuma linha\\r\\n"
                                                     "%1, 1 linhas, \\d\\d:\\d\\d:\\d\\d\\r\\x1b\\[K$")
                                          .arg(status));
    EXPECT_TRUE(expected.match(QString::fromUtf8(shown)).hasMatch()) << shown.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Progress, StatusLineTest, testing::ValuesIn(kStatusCases), NamedByWhat());

} // namespace
