/*
 * Checks how a run's start and end times become the elapsed time shown to the user. PrivateLocales
 * compiles the locales and sets LOCPATH once for the suite, which must happen before a TimeLocale
 * asks setlocale for one of them. Each case then goes through Elapsed, which switches LC_TIME just
 * for the call to CalculaTempo. The remaining tests need no locale: they cover the texts
 * ElapsedSeconds refuses and the fixed format of TimeOfDayText.
 */
#include "ElapsedTime.h"
#include "Exception.h"
#include "QtPrinting.h"
#include "ScriptedWindow.h"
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
            // A localedef that cannot be started or crashes gives a negative code, so this also
            // stops the suite where the tool is absent.
            if (rc != 0) throw std::runtime_error(std::string("localedef failed for ") + name);
        }
        ::setenv("LOCPATH", QFile::encodeName(dir_.path()).constData(), 1);
    }

private:
    // Removes the compiled locales with this object, so it must outlive every setlocale call that
    // needs them.
    QTemporaryDir dir_;
};

// Sets LC_TIME for one test and gives the earlier one back.
class TimeLocale {
public:
    // The earlier name is copied into a string because a later setlocale call may overwrite the
    // buffer it returns.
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
    const char16_t* inicio;
    const char16_t* fim;
    const char16_t* portuguese; // also the C locale's text
    const char16_t* english;
};

// Across midnight the difference wraps by a day: 23:58:00 is second 86280 and 00:01:00 is second
// 60, so 60 - 86280 + 86400 = 180, or 00:03:00. The English text reads the duration as a time of
// day, hence 12 AM for zero hours.
const ElapsedCase kCases[] = {
    {"same second", u"10:00:00", u"10:00:00", u"00:00:00", u"12:00:00 AM"},
    {"five minutes two seconds", u"10:00:00", u"10:05:02", u"00:05:02", u"12:05:02 AM"},
    {"across midnight", u"23:58:00", u"00:01:00", u"00:03:00", u"12:03:00 AM"},
    {"one second before a day across midnight", u"00:00:01", u"00:00:00", u"23:59:59", u"11:59:59 PM"},
    {"25 hours, seen as the times of day", u"09:00:00", u"10:00:00", u"01:00:00", u"01:00:00 AM"},
    {"afternoon", u"00:00:00", u"13:14:15", u"13:14:15", u"01:14:15 PM"},
};

class CalculaTempoTest : public testing::TestWithParam<ElapsedCase> {
protected:
    static void SetUpTestSuite() { locales_ = std::make_unique<PrivateLocales>(); }
    static void TearDownTestSuite() { locales_.reset(); }

    QString Elapsed(const char* locale) const
    {
        const TimeLocale scope(locale);
        return window_.CalculaTempo(QString::fromUtf16(GetParam().inicio), QString::fromUtf16(GetParam().fim));
    }

    static std::unique_ptr<PrivateLocales> locales_;
    // Declared before window_, whose initialiser takes the settings from it.
    TestPasswords passwords_;
    ScriptedWindow window_{passwords_.settings()};
};

std::unique_ptr<PrivateLocales> CalculaTempoTest::locales_;

TEST_P(CalculaTempoTest, WritesTheElapsedTimeInTheLocalesLongTimeFormat)
{
    EXPECT_EQ(Elapsed("pt_BR.UTF-8"), QString::fromUtf16(GetParam().portuguese));
    EXPECT_EQ(Elapsed("C"), QString::fromUtf16(GetParam().portuguese));
    EXPECT_EQ(Elapsed("en_US.UTF-8"), QString::fromUtf16(GetParam().english));
}

INSTANTIATE_TEST_SUITE_P(Runs, CalculaTempoTest, testing::ValuesIn(kCases), NamedByWhat());

class TimeTextTest : public testing::TestWithParam<const char16_t*> {};

TEST_P(TimeTextTest, RefusesATextThatIsNoTimeOfDay)
{
    const QString text = QString::fromUtf16(GetParam());
    try {
        ElapsedSeconds(QStringLiteral("10:00:00"), text);
        // Reached only if no exception came; one of another type leaves the test body and fails it
        // too.
        ADD_FAILURE() << "accepted " << text.toStdString();
    } catch (const EConvertError& failure) {
        EXPECT_EQ(failure.Message(), QStringLiteral("'%1' is not a valid time").arg(text));
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, TimeTextTest,
                         testing::Values(u"", u"24:00:00", u"10:60:00", u"10:00", u"10-00-00", u"ab:cd:ef"));

TEST(TimeOfDayText, HasTwoDigitFieldsOfThe24HourClock)
{
    EXPECT_EQ(TimeOfDayText(QTime(0, 0, 0)), QStringLiteral("00:00:00"));
    EXPECT_EQ(TimeOfDayText(QTime(9, 5, 7)), QStringLiteral("09:05:07"));
    // The milliseconds are cut off; rounding them up would give 00:00:00.
    EXPECT_EQ(TimeOfDayText(QTime(23, 59, 59, 999)), QStringLiteral("23:59:59"));
}

} // namespace
