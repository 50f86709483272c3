// How a name built beside the chosen file is found in its folder, ignoring case.
#include "Exception.h"
#include "QtPrinting.h"
#include "names/FolderNames.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The entries are created as real files, so the rows with two spellings need a filesystem that
// tells case apart; elsewhere the second file would be the first one opened again.
struct SpellingCase {
    const char* what;
    QStringList entries;
    const char16_t* built;
    const char16_t* spelled; // nullptr: the folder cannot settle it
};

// A match covers the whole name, so walp.fbk.old does not answer to WALP.FBK. With no match the
// built spelling comes back unchanged. Two matches are refused even when one of them is spelled
// exactly as built.
const SpellingCase kSpellings[] = {
    {"no entry of that name", {QStringLiteral("OTHER.FDB")}, u"WALP.FBK", u"WALP.FBK"},
    {"the same spelling", {QStringLiteral("WALP.FBK")}, u"WALP.FBK", u"WALP.FBK"},
    {"lower case", {QStringLiteral("walp.fbk"), QStringLiteral("walp.fdb")}, u"WALP.FBK", u"walp.fbk"},
    {"mixed case", {QStringLiteral("Walp.Fdb")}, u"WALP.FDB", u"Walp.Fdb"},
    {"a longer name is another file", {QStringLiteral("walp.fbk.old")}, u"WALP.FBK", u"WALP.FBK"},
    {"accented letters ignore case too", {QStringLiteral("gestão.fdb")}, u"GESTÃO.FDB", u"gestão.fdb"},
    {"two spellings", {QStringLiteral("walp.fdb"), QStringLiteral("WALP.FDB")}, u"WALP.FDB", nullptr},
    {"two spellings, neither the built one",
     {QStringLiteral("walp.fdb"), QStringLiteral("Walp.fdb")},
     u"WALP.FDB",
     nullptr},
};

class SpellingTest : public testing::TestWithParam<SpellingCase> {};

TEST_P(SpellingTest, TakesTheFoldersOneSpellingOrRefuses)
{
    QTemporaryDir folder;
    for (const QString& entry : GetParam().entries) {
        QFile file(folder.filePath(entry));
        // Opening for writing is enough to create the empty entry; the file closes when the loop
        // step ends.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QString built = folder.filePath(QString::fromUtf16(GetParam().built));
    if (GetParam().spelled) {
        EXPECT_EQ(SpelledInFolder(built), folder.filePath(QString::fromUtf16(GetParam().spelled)));
        return;
    }
    // Reached by the rows without a spelling, where the look-up has to throw. ADD_FAILURE records
    // a failure without throwing, so the catch below does not swallow it.
    try {
        SpelledInFolder(built);
        ADD_FAILURE() << "a name two files answer to was taken";
    } catch (const Exception& failure) {
        // The message has to name each of the clashing files, since the user must know which ones
        // to sort out.
        for (const QString& entry : GetParam().entries)
            EXPECT_TRUE(failure.Message().contains(entry)) << failure.Message().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Names, SpellingTest, testing::ValuesIn(kSpellings), NamedByWhat());

TEST(FolderNames, AFolderThatCannotBeReadSettlesNothing)
{
    // Making the folder and removing it again gives a path whose parent exists but which is itself
    // certain to be missing.
    QTemporaryDir parent;
    const QString gone = parent.filePath(QStringLiteral("gone"));
    ASSERT_TRUE(QDir().mkpath(gone));
    ASSERT_TRUE(QDir().rmdir(gone));
    // The wrappers drop the results, so two functions with different purposes fit one signature
    // and share the loop. Both must throw: answering "not there" for an unreadable folder would
    // pass off a failed look-up as a fact.
    const std::function<void(const QString&)> lookUps[] = {[](const QString& path) { SpelledInFolder(path); },
                                                           [](const QString& path) { ExistsIgnoringCase(path); }};
    for (const auto& lookUp : lookUps) {
        try {
            lookUp(gone + QStringLiteral("/WALP.FBK"));
            ADD_FAILURE() << "a folder that cannot be read gave an answer";
        } catch (const Exception& failure) {
            EXPECT_TRUE(failure.Message().startsWith(QStringLiteral("Não foi possível ler a pasta ") + gone + u'/'))
                << failure.Message().toStdString();
        }
    }
}

} // namespace
