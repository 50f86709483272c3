/*
 * Checks which file names the program takes for one of its known databases, and what it then knows
 * about them. Each name first passes through IdentifiedName, which drops folder and extension and
 * raises the letters, and the result is looked up with FindRecognisedDatabase. A match yields a
 * row with base name, year flag, account and label; anything else yields a null pointer.
 */
#include "names/RecognisedDatabases.h"
#include "QtPrinting.h"
#include "names/PathTexts.h"

#include <gtest/gtest.h>

namespace {

struct IdentificationCase {
    const char16_t* fileName;
    bool recognised;
    const char16_t* baseName;
    // True for the KORV row alone, whose file names carry more text after the base name, as in
    // KORV2021.
    bool takesYear;
    const char16_t* account;
    SystemLabel label;
};

// Fills the fields after the flag with placeholders. The test returns before reading them, so the
// label given here says nothing about the name.
constexpr IdentificationCase Unrecognised(const char16_t* fileName)
{
    return {fileName, false, u"", false, u"", SystemLabel::lblKORV};
}

// Most rows want the whole name, so DUV2 and XDUV fail. The two KORV rows go by the first five
// characters: KORV2 leads to KORV and KORVF to KORVFOTOS, whatever follows. That is why
// KORVFOTOS2020 and the bare KORVF are recognised, while KORV and KORV1 are not. Case is ignored
// for plain letters, but dúv does not pass for DUV.
const IdentificationCase kIdentifications[] = {
    // One name for each of the fourteen rows.
    {u"KORV2021.FDB", true, u"KORV", true, u"MKLHEUR2", SystemLabel::lblKORV},
    {u"KORVFOTOS.FDB", true, u"KORVFOTOS", false, u"MKLHEUR2", SystemLabel::lblKORVFotos},
    {u"FILESERVER.FDB", true, u"FILESERVER", false, u"QMTANEXOS", SystemLabel::lblFileServer},
    {u"DUV.FDB", true, u"DUV", false, u"QMTDUV", SystemLabel::lblDuv},
    {u"MEKDADOS.FDB", true, u"MEKDADOS", false, u"QMTMEK", SystemLabel::lblMek},
    {u"MEKARQUIVOS.FDB", true, u"MEKARQUIVOS", false, u"QMTMEK", SystemLabel::lblMekArq},
    {u"BAV.FDB", true, u"BAV", false, u"MKLHEUR2", SystemLabel::lblBav},
    {u"BAV_FOTOS.FDB", true, u"BAV_FOTOS", false, u"SYSDBA", SystemLabel::lblBavFotos},
    {u"VIQ.FDB", true, u"VIQ", false, u"SYSDBA", SystemLabel::lblFep},
    {u"SECRETARIA.FDB", true, u"SECRETARIA", false, u"SYSDBA", SystemLabel::lblJUX},
    {u"WALP.FDB", true, u"WALP", false, u"SYSDBA", SystemLabel::lblWALP},
    {u"DBZOR.FDB", true, u"DBZOR", false, u"SYSDBA", SystemLabel::lblZor},
    {u"PUVBOLANTRE.FDB", true, u"PUVBOLANTRE", false, u"SYSDBA", SystemLabel::lblPuv},
    {u"KEB.FDB", true, u"KEB", false, u"SYSDBA", SystemLabel::lblKeb},
    // Names at the edges of the rules.
    {u"korv2021.fdb", true, u"KORV", true, u"MKLHEUR2", SystemLabel::lblKORV},
    {u"KORV2.FDB", true, u"KORV", true, u"MKLHEUR2", SystemLabel::lblKORV},
    {u"KORV2021XYZWQ.FDB", true, u"KORV", true, u"MKLHEUR2", SystemLabel::lblKORV},
    {u"KORV2021.OLD.FBK", true, u"KORV", true, u"MKLHEUR2", SystemLabel::lblKORV},
    {u"KORVFOTOS2020.FDB", true, u"KORVFOTOS", false, u"MKLHEUR2", SystemLabel::lblKORVFotos},
    {u"KORVF", true, u"KORVFOTOS", false, u"MKLHEUR2", SystemLabel::lblKORVFotos},
    {u"Secretaria.fdb", true, u"SECRETARIA", false, u"SYSDBA", SystemLabel::lblJUX},
    {u"/copia.dados/DUV.FBK", true, u"DUV", false, u"QMTDUV", SystemLabel::lblDuv},
    {u"DUV", true, u"DUV", false, u"QMTDUV", SystemLabel::lblDuv},
    {u"dUv.FbK", true, u"DUV", false, u"QMTDUV", SystemLabel::lblDuv},
    Unrecognised(u"KORV.FDB"),
    Unrecognised(u"KORV1.FDB"),
    Unrecognised(u"DUV2.FDB"),
    Unrecognised(u"XDUV.FDB"),
    Unrecognised(u"BAV-FOTOS.FDB"),
    Unrecognised(u"backup.fbk"),
    Unrecognised(u"dúv.fdb"),
    Unrecognised(u"DUV .FDB"),
    Unrecognised(u".FDB"),
    Unrecognised(u""),
};

void PrintTo(const IdentificationCase& c, std::ostream* out) { *out << testing::PrintToString(c.fileName); }

class RecognisedDatabasesTest : public testing::TestWithParam<IdentificationCase> {};

TEST_P(RecognisedDatabasesTest, FindsTheRowOfTheName)
{
    const IdentificationCase& c = GetParam();
    const RecognisedDatabase* row = FindRecognisedDatabase(IdentifiedName(QString::fromUtf16(c.fileName)));
    // Stops the test on a mismatch, so a missing row that was expected is not dereferenced below.
    ASSERT_EQ(row != nullptr, c.recognised);
    if (!row) return;
    // Turned into QString on both sides so that the texts are compared; two char16_t pointers
    // would compare by address.
    EXPECT_EQ(QString::fromUtf16(row->baseName), QString::fromUtf16(c.baseName));
    EXPECT_EQ(row->takesYear, c.takesYear);
    EXPECT_EQ(QString::fromUtf16(row->account), QString::fromUtf16(c.account));
    EXPECT_EQ(row->label, c.label);
}

// The cases have no what field to be named by, so googletest numbers them and PrintTo supplies the
// file name.
INSTANTIATE_TEST_SUITE_P(Names, RecognisedDatabasesTest, testing::ValuesIn(kIdentifications));

} // namespace
