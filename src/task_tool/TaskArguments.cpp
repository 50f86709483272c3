#include "TaskArguments.h"

#include "Exception.h"
#include "IntegerText.h"
#include "ProcedureTable.h"
#include "TaskTexts.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {

const char* const kStatusWord = "estado";

// The options of a subcommand besides --porta, which every procedure needs and estado
// does not take.
QStringList OptionsOf(std::optional<Procedure> procedure)
{
    if (!procedure) return {QStringLiteral("--idade-maxima"), QStringLiteral("--aviso")};
    switch (*procedure) {
    case Procedure::Backup:
        return {QStringLiteral("--verificar"), QStringLiteral("--manter"), QStringLiteral("--metricas")};
    case Procedure::Reindexar:
        return {QStringLiteral("--copia"), QStringLiteral("--metricas")};
    default:
        return {QStringLiteral("--metricas")};
    }
}

// The procedure or check that a subcommand names.
// The procedure or check that a subcommand names; false when it names none.
bool SubcommandOf(const QString& word, std::optional<Procedure>& subcommand)
{
    subcommand.reset();
    if (word == QLatin1String(kStatusWord)) return true;
    for (const ProcedureRow& row : Procedures())
        if (word == QLatin1String(row.word)) {
            subcommand = row.procedure;
            return true;
        }
    return false;
}

const QStringList kValued = {QStringLiteral("--porta"), QStringLiteral("--manter"), QStringLiteral("--metricas"),
                             QStringLiteral("--idade-maxima"), QStringLiteral("--aviso")};

} // namespace

QString TaskName(std::optional<Procedure> procedure)
{
    return QLatin1String(procedure ? RowOf(*procedure).word : kStatusWord);
}

std::optional<qint64> ParseDuration(const QString& text)
{
    static const QRegularExpression form(QStringLiteral("^(\\d{1,9})([smhd])$"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch()) return std::nullopt;
    const qint64 unit = match.captured(2) == u"s"   ? 1
                        : match.captured(2) == u"m" ? 60
                        : match.captured(2) == u"h" ? 3600
                                                    : 86400;
    return match.captured(1).toLongLong() * unit;
}

std::variant<TaskArguments, QString> ParseTaskArguments(const QStringList& arguments)
{
    if (arguments.size() < 2) return TaskUsage();
    TaskArguments task;
    if (!SubcommandOf(arguments[0], task.procedure)) return UnknownCommandText(arguments[0]);
    const QStringList options = OptionsOf(task.procedure);
    const bool needsPort = task.procedure.has_value();
    bool hasPort = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        const bool known = options.contains(argument) || (needsPort && argument == u"--porta");
        if (argument.startsWith(u"--") && !known) return UnknownOptionText(arguments[0], argument);
        if (kValued.contains(argument) && i + 1 >= arguments.size()) return MissingValueText(argument);
        if (argument == u"--porta") {
            task.port = arguments[++i];
            try {
                StrToInt(task.port);
            } catch (const Exception& failure) {
                return BadPortText(failure.Message());
            }
            hasPort = true;
        } else if (argument == u"--manter") {
            bool ok = false;
            task.keep = arguments[++i].toInt(&ok);
            if (!ok || task.keep < 0) return BadKeepText(arguments[i]);
        } else if (argument == u"--metricas") {
            task.metrics = QFileInfo(arguments[++i]).absoluteFilePath();
        } else if (argument == u"--idade-maxima" || argument == u"--aviso") {
            const std::optional<qint64> seconds = ParseDuration(arguments[++i]);
            if (!seconds) return BadDurationText(argument, arguments[i]);
            (argument == u"--aviso" ? task.warnAgeSeconds : task.maxAgeSeconds) = *seconds;
        } else if (argument == u"--verificar") {
            task.verify = true;
        } else if (argument == u"--copia") {
            task.copy = true;
        } else if (task.path.isEmpty()) {
            task.path = argument;
        } else {
            return ExtraArgumentText(argument);
        }
    }
    if (task.path.isEmpty()) return kMissingPathText;
    if (needsPort && !hasPort) return kMissingPortText;
    const QFileInfo file(task.path);
    // The status of a database's backups is asked of a database that may be gone.
    if (needsPort && !file.isFile()) return FileNotFoundText(task.path);
    task.path = file.absoluteFilePath();
    return task;
}
