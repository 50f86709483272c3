/*
 * Checks the text CalculaTempo makes from a number of seconds, which follows the LC_TIME locale.
 * Each case runs its seconds under Brazilian Portuguese, C and American English in turn and
 * compares the results with the table. The locales are compiled before the first case, and a scope
 * object switches LC_TIME just for the call, so no case hands its locale on to the next.
 */
#include "run/ElapsedTime.h"
#include "QtPrinting.h"
#include "ScriptedFrontEnd.h"
#include "TestPasswords.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

// The locales the tests need, compiled from the system's locale sources into a
// private folder, so that the machine needs none generated.
class PrivateLocales {
public:
    PrivateLocales()
    {
        for (const char* name : {"pt_BR", "en_US"}) {
            const int rc = QProcess::execute(QStringLiteral("localedef"),
                                             {QStringLiteral("-i"), QString::fromLatin1(name), QStringLiteral("-f"),
                                              QStringLiteral("UTF-8"),
                                              dir_.filePath(QString::fromLatin1(name) + QStringLiteral(".UTF-8"))});
            if (rc != 0) throw std::runtime_error(std::string("localedef failed for ") + name);
        }
        ::setenv("LOCPATH", QFile::encodeName(dir_.path()).constData(), 1);
    }

private:
    QTemporaryDir dir_;
};

// Sets LC_TIME for one test and gives the earlier one back.
class TimeLocale {
public:
    // The name is copied into a string at once, because a later setlocale call may overwrite the
    // buffer this one returns.
    explicit TimeLocale(const char* name) : earlier_(std::setlocale(LC_TIME, nullptr))
    {
        if (!std::setlocale(LC_TIME, name)) throw std::runtime_error(std::string("no locale ") + name);
    }
    ~TimeLocale() { std::setlocale(LC_TIME, earlier_.c_str()); }

private:
    std::string earlier_;
};

struct ElapsedCase {
    const char* what;
    qint64 seconds;
    const char16_t* portuguese; // also the C locale's text
    const char16_t* english;
};

// 13:14:15 is 13 * 3600 + 14 * 60 + 15 = 47655 seconds. The last row is 349261 seconds: 97 whole
// hours take 349200, and the 61 left over give 01:01.
const ElapsedCase kElapsedCases[] = {
    {"nothing", 0, u"00:00:00", u"12:00:00 AM"},
    {"five minutes two seconds", 302, u"00:05:02", u"12:05:02 AM"},
    {"one second below a day", 86399, u"23:59:59", u"11:59:59 PM"},
    {"afternoon", 47655, u"13:14:15", u"01:14:15 PM"},
    // A day or more fits no time of day: whole hours in every locale.
    {"exactly a day", 86400, u"24:00:00", u"24:00:00"},
    {"25 hours", 90000, u"25:00:00", u"25:00:00"},
    {"four days and a bit", 4 * 86400 + 3661, u"97:01:01", u"97:01:01"},
};

class CalculaTempoTest : public testing::TestWithParam<ElapsedCase> {
protected:
    // Compiling starts one process per locale, so it is done once for the suite. The folder has to
    // outlive the last case, since setlocale loads from it.
    static void SetUpTestSuite() { locales_ = std::make_unique<PrivateLocales>(); }
    static void TearDownTestSuite() { locales_.reset(); }

    QString Elapsed(const char* locale) const
    {
        // The returned text is built before this object is destroyed, so the conversion still runs
        // under the requested locale.
        const TimeLocale scope(locale);
        return CalculaTempo(GetParam().seconds);
    }

    static std::unique_ptr<PrivateLocales> locales_;
    TestPasswords passwords_;
    ScriptedFrontEnd frontEnd_{passwords_.settings()};
};

std::unique_ptr<PrivateLocales> CalculaTempoTest::locales_;

TEST_P(CalculaTempoTest, WritesTheElapsedTimeInTheLocalesLongTimeFormat)
{
    EXPECT_EQ(Elapsed("pt_BR.UTF-8"), QString::fromUtf16(GetParam().portuguese));
    EXPECT_EQ(Elapsed("C"), QString::fromUtf16(GetParam().portuguese));
    EXPECT_EQ(Elapsed("en_US.UTF-8"), QString::fromUtf16(GetParam().english));
}

INSTANTIATE_TEST_SUITE_P(Runs, CalculaTempoTest, testing::ValuesIn(kElapsedCases), NamedByWhat());

} // namespace
