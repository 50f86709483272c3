/*
 * Pins down how a path is cut into the texts the program works with. One table checks the folder,
 * the short file type and the upper-cased name taken from a whole path; a second checks the two
 * pieces cut from such a name; a third checks the split into stem and full type. All of it is text
 * work, so no file named here has to exist.
 */
#include "QtPrinting.h"
#include "names/PathTexts.h"

#include <gtest/gtest.h>

namespace {

struct PathCase {
    const char16_t* path;
    // Runs up to and including the last slash. A backslash does not count, so the D: row has no
    // folder and its whole path goes into the name.
    const char16_t* directory;
    // Starts at the last dot and holds at most four characters, dot included: BASE.FDBX gives
    // .FDB, while A.F gives .F.
    const char16_t* fileType;
    // Only the letters a to z are raised, so dúv_ção becomes DúV_çãO. The name ends before the
    // last dot, which leaves KORV2021.OLD from KORV2021.OLD.FBK.
    const char16_t* identifiedName;
};

// Folders with dots, short and long extensions, no extension, names that are all extension.
const PathCase kPathCases[] = {
    {u"/dados/KORV2021.FDB", u"/dados/", u".FDB", u"KORV2021"},
    {u"/base.dados/BASE.FDB", u"/base.dados/", u".FDB", u"BASE"},
    {u"/dados/BASE.FDBX", u"/dados/", u".FDB", u"BASE"},
    {u"/dados/base.fdb", u"/dados/", u".fdb", u"BASE"},
    {u"/dados/KORV2021.OLD.FBK", u"/dados/", u".FBK", u"KORV2021.OLD"},
    {u"/copia.dados/DUV.FBK", u"/copia.dados/", u".FBK", u"DUV"},
    {u"/copia.dados/DUV", u"/copia.dados/", u"", u"DUV"},
    {u"/dados/.FDB", u"/dados/", u".FDB", u""},
    {u"/dados/A.F", u"/dados/", u".F", u"A"},
    {u"/dados/DUV.", u"/dados/", u".", u"DUV"},
    {u"/Secretaria.fdb", u"/", u".fdb", u"SECRETARIA"},
    {u"/dados/dúv_ção.fdb", u"/dados/", u".fdb", u"DúV_çãO"},
    {u"KORV2021.FDB", u"", u".FDB", u"KORV2021"},
    {u"D:\\dados\\DUV.FDB", u"", u".FDB", u"D:\\DADOS\\DUV"},
    {u"", u"", u"", u""},
};

// Found by googletest through the argument's type; a failure then shows the path instead of the
// raw struct.
void PrintTo(const PathCase& c, std::ostream* out) { *out << testing::PrintToString(c.path); }

class PathTextsTest : public testing::TestWithParam<PathCase> {};

TEST_P(PathTextsTest, GivesTheTextsOfThePath)
{
    const PathCase& c = GetParam();
    const QString path = QString::fromUtf16(c.path);
    EXPECT_EQ(DirectoryPart(path), QString::fromUtf16(c.directory));
    EXPECT_EQ(FileTypeText(path), QString::fromUtf16(c.fileType));
    EXPECT_EQ(IdentifiedName(path), QString::fromUtf16(c.identifiedName));
}

INSTANTIATE_TEST_SUITE_P(Paths, PathTextsTest, testing::ValuesIn(kPathCases));

struct NameCase {
    const char16_t* identifiedName;
    const char16_t* firstFive;
    // Begins at the fifth character and takes at most seven, so KORV2021XYZWQ gives 2021XYZ. The
    // fifth character belongs to the first five as well: KORV2 gives KORV2 and 2. Nothing checks
    // that these are digits.
    const char16_t* yearText;
};

const NameCase kNameCases[] = {
    {u"KORV2021", u"KORV2", u"2021"},
    {u"KORV2", u"KORV2", u"2"},
    {u"KORV20215", u"KORV2", u"20215"},
    {u"KORV2021XYZWQ", u"KORV2", u"2021XYZ"},
    {u"KORV2021.OLD", u"KORV2", u"2021.OL"},
    {u"KORV", u"KORV", u""},
    {u"DUV", u"DUV", u""},
    {u"", u"", u""},
};

void PrintTo(const NameCase& c, std::ostream* out) { *out << testing::PrintToString(c.identifiedName); }

class NameTextsTest : public testing::TestWithParam<NameCase> {};

TEST_P(NameTextsTest, GivesFirstFiveAndYearText)
{
    const NameCase& c = GetParam();
    const QString name = QString::fromUtf16(c.identifiedName);
    EXPECT_EQ(FirstFiveText(name), QString::fromUtf16(c.firstFive));
    EXPECT_EQ(YearText(name), QString::fromUtf16(c.yearText));
}

INSTANTIATE_TEST_SUITE_P(Names, NameTextsTest, testing::ValuesIn(kNameCases));

struct SplitCase {
    const char16_t* path;
    const char16_t* stem;
    const char16_t* type;
};

// The dot must be in the file name and not lead it; the last one counts.
const SplitCase kSplitCases[] = {
    {u"/dados/KORV2021.FDB", u"/dados/KORV2021", u".FDB"},
    {u"/dados/korv2021.2026-12-15T0300.fbk", u"/dados/korv2021.2026-12-15T0300", u".fbk"},
    {u"/base.dados/BASE", u"/base.dados/BASE", u""},
    {u"/dados/.FDB", u"/dados/.FDB", u""},
    {u"/dados/DUV.", u"/dados/DUV", u"."},
    {u"DUV.FBK", u"DUV", u".FBK"},
};

// Stem and type joined give the path back in each row. Unlike FileTypeText, the split treats a
// name that is all extension, such as .FDB, as a stem without a type.
TEST(SplitFileType, CutsBeforeTheLastDotOfTheFileName)
{
    for (const SplitCase& c : kSplitCases) {
        const PathAndType split = SplitFileType(QString::fromUtf16(c.path));
        EXPECT_EQ(split.stem, QString::fromUtf16(c.stem)) << testing::PrintToString(c.path);
        EXPECT_EQ(split.type, QString::fromUtf16(c.type)) << testing::PrintToString(c.path);
    }
}

} // namespace
