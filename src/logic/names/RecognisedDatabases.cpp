#include "names/RecognisedDatabases.h"

#include "names/GenerationNames.h"
#include "names/PathTexts.h"

namespace {

// The fourteen rows, in the order in which they are tested.
constexpr RecognisedDatabase kRecognisedDatabases[kSystemLabelCount] = {
    {true, u"KORV2", u"KORV", true, u"MKLHEUR2", SystemLabel::lblKORV},
    {true, u"KORVF", u"KORVFOTOS", false, u"MKLHEUR2", SystemLabel::lblKORVFotos},
    {false, u"FILESERVER", u"FILESERVER", false, u"QMTANEXOS", SystemLabel::lblFileServer},
    {false, u"DUV", u"DUV", false, u"QMTDUV", SystemLabel::lblDuv},
    {false, u"MEKDADOS", u"MEKDADOS", false, u"QMTMEK", SystemLabel::lblMek},
    {false, u"MEKARQUIVOS", u"MEKARQUIVOS", false, u"QMTMEK", SystemLabel::lblMekArq},
    {false, u"BAV", u"BAV", false, u"MKLHEUR2", SystemLabel::lblBav},
    {false, u"BAV_FOTOS", u"BAV_FOTOS", false, u"SYSDBA", SystemLabel::lblBavFotos},
    {false, u"VIQ", u"VIQ", false, u"SYSDBA", SystemLabel::lblFep},
    {false, u"SECRETARIA", u"SECRETARIA", false, u"SYSDBA", SystemLabel::lblJUX},
    {false, u"WALP", u"WALP", false, u"SYSDBA", SystemLabel::lblWALP},
    {false, u"DBZOR", u"DBZOR", false, u"SYSDBA", SystemLabel::lblZor},
    {false, u"PUVBOLANTRE", u"PUVBOLANTRE", false, u"SYSDBA", SystemLabel::lblPuv},
    {false, u"KEB", u"KEB", false, u"SYSDBA", SystemLabel::lblKeb},
};

// One row per system label, in the labels' order.
constexpr bool RowsFollowTheLabels()
{
    for (int index = 0; index < kSystemLabelCount; ++index)
        if (kRecognisedDatabases[index].label != SystemLabel(index)) return false;
    return true;
}
static_assert(RowsFollowTheLabels(), "the rows of kRecognisedDatabases must follow the order of SystemLabel");

} // namespace

QStringList RecognisedNames()
{
    QStringList names;
    for (const RecognisedDatabase& row : kRecognisedDatabases)
        names << QString::fromUtf16(row.matchText) + (row.matchesFirstFive ? QStringLiteral("…") : QString());
    return names;
}

const RecognisedDatabase* FindRecognisedDatabase(const QString& identifiedName)
{
    const QString firstFive = FirstFiveText(identifiedName);
    for (const RecognisedDatabase& row : kRecognisedDatabases) {
        const QString& compared = row.matchesFirstFive ? firstFive : identifiedName;
        if (compared == QStringView(row.matchText)) return &row;
    }
    return nullptr;
}

std::optional<Identification> IdentifyFile(const QString& path)
{
    // A generation kept by the nightly run, or a backup it kept after a failed verification,
    // stands for the backup whose name it dates.
    const QString name = IdentifiedName(GenerationOf(path).value_or(FailedBackupOf(path).value_or(path)));
    const RecognisedDatabase* row = FindRecognisedDatabase(name);
    if (!row) return std::nullopt;
    // A year suffix belongs to the database that gave it; another system's files never carry it.
    return Identification{row, QString::fromUtf16(row->baseName), row->takesYear ? YearText(name) : QString()};
}
