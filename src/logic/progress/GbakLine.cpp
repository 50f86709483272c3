/*
 * Sorts one line of gbak's verbose output into a kind by its fixed English wording, and takes out
 * the table, index or count it carries. Each line is judged by itself, with no state kept between
 * calls. What fits none of the wordings becomes Detail or Other by its indentation alone.
 */
#include "progress/GbakLine.h"

#include "ClosingLines.h"

namespace {

// The table a line names after `prefix`, without the quotes Firebird may set around it.
QString TableAfter(QStringView text, QStringView prefix)
{
    QStringView name = text.mid(prefix.size()).trimmed();
    // The size test keeps a lone quote from serving as both the opening and the closing one.
    if (name.size() >= 2 && name.startsWith(u'"') && name.endsWith(u'"')) name = name.mid(1, name.size() - 2);
    return name.toString();
}

// "N records written" / "N records restored", spaces around tolerated.
bool ReadRecords(QStringView text, qint64& count)
{
    const qsizetype space = text.indexOf(u' ');
    if (space <= 0) return false;
    const QStringView rest = text.mid(space + 1);
    if (rest != u"records written" && rest != u"records restored") return false;
    bool isNumber = false;
    // "120 records written" has its space at 3 and gives 120. Text that is no number leaves 0 in
    // `count`, so a caller that goes on after false still holds a zero count.
    count = text.left(space).toLongLong(&isNumber);
    return isNumber;
}

} // namespace

GbakLine ReadGbakLine(QStringView line)
{
    QStringView text = line;
    if (text.startsWith(u"gbak:")) text = text.mid(5);
    // Noted after "gbak:" is cut and before trimming, which removes the very blanks it looks for.
    const bool indented = text.startsWith(u' ') || text.startsWith(u'\t');
    text = text.trimmed();
    GbakLine result;
    for (const QStringView prefix :
         {QStringView(u"writing data for table "), QStringView(u"restoring data for table ")})
        if (text.startsWith(prefix)) return {GbakLine::TableData, TableAfter(text, prefix), 0};
    if (ReadRecords(text, result.count)) {
        result.kind = GbakLine::Records;
        return result;
    }
    for (const QStringView prefix : {QStringView(u"writing table "), QStringView(u"restoring table ")})
        if (text.startsWith(prefix)) return {GbakLine::TableDeclared, TableAfter(text, prefix), 0};
    constexpr QStringView kIndex = u"activating and creating deferred index ";
    if (text.startsWith(kIndex)) return {GbakLine::IndexBuilt, TableAfter(text, kIndex), 0};
    if (text == u"creating indexes") return {GbakLine::IndexesBegin, {}, 0};
    // Any of them: a restore past 2.5 writes the line 2.5 ends on just before its own.
    if (text.startsWith(closing_line::kBackup) || text.startsWith(closing_line::kRestoreOnline) ||
        text.startsWith(closing_line::kRestoreWorkDone))
        return {GbakLine::Closing, {}, 0};
    result.kind = indented ? GbakLine::Detail : GbakLine::Other;
    return result;
}
