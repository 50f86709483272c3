/*
 * Turns the command line into a TaskArguments ready to run, an answer to print (help or version),
 * or the text of a problem. A single table, kOptions, says for each option who takes it, who
 * requires it and which reader stores its value; the parser's declarations, the usage lines, the
 * help and the checks are all derived from it. ParseTaskArguments first settles the subcommand,
 * because that decides which options exist, then parses, lets the readers fill the task, and last
 * checks the path and the required options. Readers return a text when they refuse a value and
 * nothing when they accept it.
 */
#include "TaskArguments.h"

#include "CommandLine.h"
#include "CommandLineTexts.h"
#include "TaskTexts.h"
#include "copies/CopyDestination.h"
#include "names/GenerationNames.h"
#include "run/ParallelWorkers.h"
#include "run/PortNumber.h"
#include "run/ProcedureTable.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

const char* const kStatusWord = "estado";

// The subcommand that `word` names: a procedure, or nothing for estado. False when it
// names none.
bool SubcommandOf(const QString& word, std::optional<Procedure>& subcommand)
{
    // Cleared first, so both estado and an unknown word leave it empty; only the return value
    // tells the two apart.
    subcommand.reset();
    if (word == QLatin1String(kStatusWord)) return true;
    for (const ProcedureRow& row : Procedures())
        if (word == QLatin1String(row.word)) {
            subcommand = row.procedure;
            return true;
        }
    return false;
}

// Which subcommands take an option.
bool EveryProcedure(std::optional<Procedure> subcommand) { return subcommand.has_value(); }
bool StatusOnly(std::optional<Procedure> subcommand) { return !subcommand; }
// Each instantiation is an ordinary function, so the table can hold its address. An empty optional
// equals no procedure, so estado never takes such an option.
template <Procedure procedure>
bool Only(std::optional<Procedure> subcommand)
{
    return subcommand == procedure;
}
// As Only, but estado takes the option too.
template <Procedure procedure>
bool StatusOr(std::optional<Procedure> subcommand)
{
    return !subcommand || subcommand == procedure;
}

// What an option sets in the run, from its value (empty for a switch); the reason when
// the value cannot be used.
using Reader = std::optional<QString> (*)(TaskArguments& task, const QString& option, const QString& value);

// The nightly unit names its settings file here, so that a wrong PORTA= is told where
// it is to be mended.
const char* const kSettingsFileVariable = "UTILITARIO_BACKUP_CONFIGURACAO";

// The message depends on the environment: with the variable naming a settings file it points to
// that file, otherwise it only quotes the value.
std::optional<QString> ReadPort(TaskArguments& task, const QString&, const QString& value)
{
    const std::optional<int> port = ParsePort(value);
    if (!port) {
        const QString settings = qEnvironmentVariable(kSettingsFileVariable);
        return settings.isEmpty() ? BadPortText(value) : BadPortSettingText(settings, value);
    }
    task.port = *port;
    return std::nullopt;
}

// Zero is accepted. The test of ok is needed because toInt returns 0 for text such as "abc", which
// would otherwise pass as a valid count.
std::optional<QString> ReadKeep(TaskArguments& task, const QString&, const QString& value)
{
    bool ok = false;
    task.keep = value.toInt(&ok);
    if (!ok || task.keep < 0) return BadKeepText(value);
    return std::nullopt;
}

// The least is 1, not 0 as in ReadKeep, because this count includes the newest copy itself.
std::optional<QString> ReadKeepCopies(TaskArguments& task, const QString&, const QString& value)
{
    bool ok = false;
    task.keepCopies = value.toInt(&ok);
    if (!ok || task.keepCopies < 1) return BadKeepCopiesText(value);
    return std::nullopt;
}

// Both ends of the range are allowed: 1 turns parallel work off and kMostParallelWorkers is the
// most.
std::optional<QString> ReadParallel(TaskArguments& task, const QString&, const QString& value)
{
    bool ok = false;
    task.parallel = value.toInt(&ok);
    if (!ok || task.parallel < 1 || task.parallel > kMostParallelWorkers)
        return BadParallelText(value, kMostParallelWorkers);
    return std::nullopt;
}

// A folder is kept as an absolute path; a remote as typed.
std::optional<QString> ReadDestination(TaskArguments& task, const QString&, const QString& value)
{
    // The result holds either the problem's text or the place; the text is returned as it is, and
    // std::get below relies on that case being gone.
    const auto parsed = ParseDestination(value);
    if (const QString* problem = std::get_if<QString>(&parsed)) return *problem;
    const DestinationPlace& place = std::get<DestinationPlace>(parsed);
    const FolderPlace* folder = std::get_if<FolderPlace>(&place);
    task.copies = folder ? folder->folder : value;
    return std::nullopt;
}

std::optional<QString> ReadCopyDate(TaskArguments& task, const QString&, const QString& value)
{
    if (!IsGenerationDate(value)) return BadCopyDateText(value);
    task.copyDate = value;
    return std::nullopt;
}

std::optional<QString> ReadMetrics(TaskArguments& task, const QString&, const QString& value)
{
    // Made absolute now, so that the place does not depend on the working directory when the
    // metrics are written.
    task.metrics = QFileInfo(value).absoluteFilePath();
    return std::nullopt;
}

// The member to set is a template argument, so one body serves every switch and still has the
// Reader signature. The value is ignored, since a switch has none.
template <bool TaskArguments::*flag>
std::optional<QString> Switch(TaskArguments& task, const QString&, const QString&)
{
    task.*flag = true;
    return std::nullopt;
}

// Works as Switch does, with the limit to set as template argument; the option's name is used here
// because several options share this reader and the message must say which was wrong.
template <qint64 TaskArguments::*limit>
std::optional<QString> ReadDuration(TaskArguments& task, const QString& option, const QString& value)
{
    const std::optional<qint64> seconds = ParseDuration(value);
    if (!seconds) return BadDurationText(option, value);
    task.*limit = *seconds;
    return std::nullopt;
}

// A default duration as it would be typed: "26h", "90m".
QString DurationValue(qint64 seconds)
{
    // The larger unit is tried first and must divide evenly: 93600 gives "26h", 5400 is no whole
    // number of hours and gives "90m", and 90 falls through to "90s". Days are not used, so two
    // days read "48h".
    static const std::pair<qint64, char16_t> kUnits[] = {{3600, u'h'}, {60, u'm'}};
    for (const auto& [unit, letter] : kUnits)
        if (seconds % unit == 0) return QString::number(seconds / unit) + QChar(letter);
    return QString::number(seconds) + u's';
}

// The options. Each is declared here once, and the parser, the usage and the help are
// made from this table.
struct TaskOption {
    // An option is a switch exactly when valueName is empty; the parser's declaration, the usage
    // line and the reading of values all depend on that.
    const char* name;  // after "--"
    QString valueName; // empty for a switch
    QString help;
    bool (*takenBy)(std::optional<Procedure> subcommand);
    const QString* missing; // the problem when a subcommand that requires it runs without it; null: optional
    Reader read;
    // The subcommands that require it, of those that take it; null: all of them.
    bool (*requiredBy)(std::optional<Procedure> subcommand) = nullptr;
};

// The order here is the order in the usage and the help, and also the order in which values are
// read, so it decides which of two bad values is reported. Defaults quoted in the help come from a
// fresh TaskArguments, so they follow a change of the defaults. The texts for missing options are
// held by address and not read while the table is being built.
const TaskOption kOptions[] = {
    {"porta", QStringLiteral("N"), QStringLiteral("A porta do servidor Firebird, em localhost."), EveryProcedure,
     &kMissingPortText, ReadPort},
    {"verificar", QString(), QStringLiteral("Verifica o novo backup antes que ele substitua o anterior."),
     Only<Procedure::Backup>, nullptr, Switch<&TaskArguments::verify>},
    {"validar", QString(),
     QStringLiteral("Antes do backup, valida o banco no servidor (Firebird 3.0 ou mais novo) como o comando "
                    "validar; o backup é feito mesmo que a validação encontre erros."),
     Only<Procedure::Backup>, nullptr, Switch<&TaskArguments::validate>},
    {"manter", QStringLiteral("N"),
     QStringLiteral("Guarda os N backups anteriores mais novos com a data no nome, como "
                    "KORV2021.2026-12-15T0300.FBK; só arquivos desse padrão são removidos."),
     Only<Procedure::Backup>, nullptr, ReadKeep},
    {"copia", QString(), QStringLiteral("Guarda uma cópia do banco (KORV2021ORIGINAL.FDB) antes de reindexar."),
     Only<Procedure::Reindexar>, nullptr, Switch<&TaskArguments::copy>},
    {"paralelo", QStringLiteral("N"),
     QStringLiteral("Trabalhadores paralelos que um servidor Firebird 5.0 ou mais novo usa no backup e na "
                    "restauração: todos os processadores menos um se omitido, nunca mais que o "
                    "MaxParallelWorkers do servidor nem que %1; 1 desliga.")
         .arg(kMostParallelWorkers),
     EveryProcedure, nullptr, ReadParallel},
    {"metricas", QStringLiteral("ARQUIVO.prom"),
     QStringLiteral("Depois da execução, com ou sem sucesso, grava as métricas no formato textfile do "
                    "node_exporter."),
     EveryProcedure, nullptr, ReadMetrics},
    {"idade-maxima", QStringLiteral("DURAÇÃO"),
     QStringLiteral("Idade a partir da qual o backup é CRITICAL (%1 se omitida). Durações como 26h, 90m, 2d ou "
                    "3600s.")
         .arg(DurationValue(TaskArguments().maxAgeSeconds)),
     StatusOnly, nullptr, ReadDuration<&TaskArguments::maxAgeSeconds>},
    {"aviso", QStringLiteral("DURAÇÃO"),
     QStringLiteral("Idade a partir da qual o backup é WARNING (%1 se omitida).")
         .arg(DurationValue(TaskArguments().warnAgeSeconds)),
     StatusOnly, nullptr, ReadDuration<&TaskArguments::warnAgeSeconds>},
    {"copiar-para", QStringLiteral("DESTINO"),
     QStringLiteral("Depois do backup (e da verificação, com --verificar), copia-o para fora do disco do banco, "
                    "conferido pela soma MD5 lida de volta: uma pasta (/mnt/nas/backups, um disco USB montado) ou "
                    "remoto:pasta de um remoto da configuração do rclone."),
     Only<Procedure::Backup>, nullptr, ReadDestination},
    {"manter-copias", QStringLiteral("N"),
     QStringLiteral("Quantas cópias boas o destino guarda, a mais nova entre elas (%1 se omitido); as mais antigas "
                    "são removidas só depois de uma cópia nova conferida.")
         .arg(TaskArguments().keepCopies),
     Only<Procedure::Backup>, nullptr, ReadKeepCopies},
    {"copias", QStringLiteral("DESTINO"),
     QStringLiteral("Onde estão as cópias, como em --copiar-para: recuperar traz uma delas; estado informa a idade "
                    "da mais nova."),
     StatusOr<Procedure::Recuperar>, &kMissingCopiesText, ReadDestination, Only<Procedure::Recuperar>},
    {"data", QStringLiteral("AAAA-MM-DDTHHMM"),
     QStringLiteral("A cópia a recuperar, pela data no seu nome (2026-12-15T0300); a mais nova se omitida."),
     Only<Procedure::Recuperar>, nullptr, ReadCopyDate},
    {"idade-maxima-copia", QStringLiteral("DURAÇÃO"),
     QStringLiteral("Idade a partir da qual a cópia mais nova é CRITICAL (%1 se omitida), com --copias.")
         .arg(DurationValue(TaskArguments().maxCopyAgeSeconds)),
     StatusOnly, nullptr, ReadDuration<&TaskArguments::maxCopyAgeSeconds>},
    {"aviso-copia", QStringLiteral("DURAÇÃO"),
     QStringLiteral("Idade a partir da qual a cópia mais nova é WARNING (%1 se omitida), com --copias.")
         .arg(DurationValue(TaskArguments().warnCopyAgeSeconds)),
     StatusOnly, nullptr, ReadDuration<&TaskArguments::warnCopyAgeSeconds>},
};

// Whether `subcommand`, which takes `option`, cannot run without it.
bool Required(const TaskOption& option, std::optional<Procedure> subcommand)
{
    // For example, copias has a missing text and is taken by both recuperar and estado, but its
    // requiredBy accepts only recuperar; for estado it is optional.
    return option.missing && (!option.requiredBy || option.requiredBy(subcommand));
}

// Without the dashes, as the parser wants it; callers that show the name put "--" before it.
QString OptionName(const TaskOption& option) { return QString::fromLatin1(option.name); }

// An empty value name makes Qt treat the option as a switch.
QCommandLineOption Declared(const TaskOption& option)
{
    return QCommandLineOption(OptionName(option), option.help, option.valueName);
}

// The options that a subcommand takes, or every option.
QList<QCommandLineOption> OptionsOf(std::optional<Procedure> subcommand, bool all = false)
{
    // With `all` set the subcommand is not looked at; the general help uses this. Help and version
    // are not in the table, so they are added here for every subcommand.
    QList<QCommandLineOption> options;
    for (const TaskOption& option : kOptions)
        if (all || option.takenBy(subcommand)) options << Declared(option);
    return options << HelpOption() << VersionOption();
}

// A subcommand's line of the usage: "backup     CAMINHO.FDB --porta N [--verificar] ...".
QString UsageLine(std::optional<Procedure> subcommand)
{
    // Estado has no row in the procedure table; its file is a database.
    const FileKind takes = subcommand ? RowOf(*subcommand).takes : FileKind::Database;
    // The padding to 10 characters lines up the files in the usage; a longer word would not be
    // cut. A procedure that takes either kind shows both names with a bar between them.
    QString line = kCommandName + u' ' + TaskName(subcommand).leftJustified(10) + u' ' +
                   (takes == FileKind::Database ? kDatabaseArgument
                    : takes == FileKind::Backup ? kBackupArgument
                                                : kBackupArgument + u'|' + kDatabaseArgument);
    for (const TaskOption& option : kOptions) {
        if (!option.takenBy(subcommand)) continue;
        QString words = QStringLiteral("--") + OptionName(option);
        if (!option.valueName.isEmpty()) words += u' ' + option.valueName;
        // Brackets mark what may be left out, by the same test that later refuses a run without a
        // required option.
        line += u' ' + (Required(option, subcommand) ? words : u'[' + words + u']');
    }
    return line;
}

QString Usage()
{
    QStringList lines;
    for (const ProcedureRow& row : Procedures()) lines << UsageLine(row.procedure);
    return UsageText(lines << UsageLine(std::nullopt));
}

QString WithUsage(const QString& problem) { return problem + u'\n' + Usage(); }

QString GeneralHelp()
{
    return HelpText(Usage(), kTaskDescription, OptionLines(OptionsOf(std::nullopt, true)), kTaskHelpClosing);
}

// Shows only this subcommand's usage line and options, with no general description.
QString SubcommandHelp(std::optional<Procedure> subcommand)
{
    return HelpText(UsageText({UsageLine(subcommand)}), {}, OptionLines(OptionsOf(subcommand)), kTaskHelpClosing);
}

// Why the parser refused the arguments: an unknown option, a value given to a switch,
// or an option that takes a value left last without one.
QString ParseProblem(const QCommandLineParser& parser, const QList<QCommandLineOption>& options,
                     const QStringList& arguments)
{
    // The caller has already returned on an empty list, so the first word exists. The causes are
    // tested one by one and the last is reached by elimination, so this must be called only after
    // a failed parse.
    const QString& word = arguments[0];
    if (const QStringList unknown = parser.unknownOptionNames(); !unknown.isEmpty())
        return UnknownOptionText(word, TypedOption(arguments, unknown[0]));
    // Options that take a value are passed over: only a switch typed as "--verificar=sim" is wrong
    // in this way.
    for (const QCommandLineOption& option : options) {
        if (!option.valueName().isEmpty()) continue;
        for (const QString& name : option.names())
            for (const QString& argument : arguments)
                if (argument.startsWith(QStringLiteral("--") + name + u'='))
                    return UnexpectedValueText(QStringLiteral("--") + name);
    }
    // What remains is an option at the end with its value missing, as in "backup X.FDB --porta".
    return MissingValueText(arguments.last());
}

} // namespace

// The inverse of SubcommandOf: an empty procedure gives the word for estado.
QString TaskName(std::optional<Procedure> procedure)
{
    return QLatin1String(procedure ? RowOf(*procedure).word : kStatusWord);
}

std::optional<qint64> ParseDuration(const QString& text)
{
    // At most nine digits are accepted, so the product cannot overflow: 999999999 days is about
    // 8.6e13 seconds, well within 64 bits. A unit is required, and signs, spaces and fractions are
    // refused.
    static const QRegularExpression form(QStringLiteral("^(\\d{1,9})([smhd])$"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch()) return std::nullopt;
    // The pattern allows just four letters, so what is not s, m or h is d. "26h" gives 26 * 3600 =
    // 93600.
    const qint64 unit = match.captured(2) == u"s"   ? 1
                        : match.captured(2) == u"m" ? 60
                        : match.captured(2) == u"h" ? 3600
                                                    : 86400;
    return match.captured(1).toLongLong() * unit;
}

std::variant<TaskArguments, TaskAnswer, QString> ParseTaskArguments(const QStringList& arguments)
{
    // Returned as a plain text, thus as a problem and not as an answer: running without arguments
    // is no request for help.
    if (arguments.isEmpty()) return Usage();
    // The parser takes the first word for the program's name.
    const QStringList commandLine = QStringList{kCommandName} + arguments;
    TaskArguments task;
    QCommandLineParser parser;

    if (!SubcommandOf(arguments[0], task.procedure)) {
        // Without a subcommand first, only the help and the version.
        parser.addOptions({HelpOption(), VersionOption()});
        // The result is ignored on purpose: other options are unknown at this point and make the
        // parse fail, yet isSet still tells whether help or version was among them.
        parser.parse(commandLine);
        // With "--help backup" the first positional word is "backup" and its own help is shown;
        // with no word, or one that names nothing, the general help is.
        std::optional<Procedure> named; // "--help backup" asks for backup's
        if (parser.isSet(HelpOption()))
            return TaskAnswer{SubcommandOf(parser.positionalArguments().value(0), named) ? SubcommandHelp(named)
                                                                                         : GeneralHelp()};
        if (parser.isSet(VersionOption())) return TaskAnswer{VersionLine(kCommandName)};
        return WithUsage(UnknownCommandText(arguments[0]));
    }

    // Only the subcommand's own options are declared, so one that belongs to another, such as
    // --copia given to backup, is refused as unknown.
    const QList<QCommandLineOption> options = OptionsOf(task.procedure);
    parser.addOptions(options);
    if (!parser.parse(commandLine)) return WithUsage(ParseProblem(parser, options, arguments));
    // Answered before the path and the required options are checked, so "backup --help" works
    // alone; an unknown option beside it is still reported first.
    if (parser.isSet(HelpOption())) return TaskAnswer{SubcommandHelp(task.procedure)};
    if (parser.isSet(VersionOption())) return TaskAnswer{VersionLine(kCommandName)};
    // The subcommand, then the file.
    const QStringList positional = parser.positionalArguments();
    // The first is the subcommand's word and the second the file, so a third is one too many.
    if (positional.size() > 2) return WithUsage(ExtraArgumentText(positional[2]));

    for (const TaskOption& option : kOptions) {
        if (!option.takenBy(task.procedure)) continue;
        const QString name = OptionName(option);
        // Unifies both kinds of option: one with a value yields every value typed, a switch yields
        // one empty value when present. An option not typed yields none, so its reader is not
        // called and the default in the task stands.
        const QStringList values = !option.valueName.isEmpty() ? parser.values(name)
                                   : parser.isSet(name)        ? QStringList{QString()}
                                                               : QStringList{};
        // When an option is repeated each value is checked and the last one stays. A bad value is
        // told without the usage, which would not help to mend it.
        for (const QString& value : values)
            if (auto problem = option.read(task, QStringLiteral("--") + name, value)) return *problem;
    }
    // Gives an empty string when no file was typed, which the next line refuses.
    task.path = positional.value(1);
    if (task.path.isEmpty()) return WithUsage(kMissingPathText);
    // Tests whether the option was typed, not what the task holds, so a default value cannot hide
    // that a required option is absent.
    for (const TaskOption& option : kOptions)
        if (option.takenBy(task.procedure) && Required(option, task.procedure) && !parser.isSet(OptionName(option)))
            return WithUsage(*option.missing);
    const QFileInfo file(task.path);
    // The status of a database's backups is asked of a database that may be gone, and its
    // copy brought back into the folder of one that is.
    if (task.procedure == Procedure::Recuperar) {
        // Recuperar needs only the folder that will receive the file. Estado matches neither
        // branch, so its path is not checked at all; for the other procedures the path must be an
        // existing file, not a folder.
        if (!file.dir().exists()) return FileNotFoundText(file.absolutePath());
    } else if (task.procedure && !file.isFile()) {
        return FileNotFoundText(task.path);
    }
    // Done last, so that the message above shows the path as it was typed.
    task.path = file.absoluteFilePath();
    return task;
}
