// The two commands' command lines, as processes: the help and the version on standard
// output, every option of each help documented in the manual page, and the forms of
// an argument that the parser takes or refuses. No server is needed.
#include "CommandRun.h"
#include "QtPrinting.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The build gives the two programs' paths as string literals in these macros. The tables below
// refer to the two strings instead of copying them.
const QString kTask = QStringLiteral(TASK_TOOL);
const QString kPassword = QStringLiteral(PASSWORD_TOOL);

// The options named in `line`: "-h", "--porta", but not the dash inside a word.
QStringList OptionsIn(const QString& line)
{
    // A dash counts only at the start of the line or after a blank, a comma or a quote, and a
    // letter must follow it: "-h, --help" gives both options, while "utilitario-backup" and "-1"
    // give none. The capture leaves out the character before the dash.
    static const QRegularExpression option(QStringLiteral("(?:^|[\\s,\"])(--?[a-z][a-z-]*)"));
    QStringList options;
    for (auto match = option.globalMatch(line); match.hasNext();) options << match.next().captured(1);
    return options;
}

// The options of a help's option lines: "  -h, --help   Mostra esta ajuda e sai."
QStringList HelpOptions(const QString& help)
{
    QStringList options;
    // Takes the text from the heading to the next blank line. Without the heading the section is
    // empty, so is the list, and the comparison in HelpTest fails.
    const QString section = help.section(QStringLiteral("\nOpções:\n"), 1).section(QStringLiteral("\n\n"), 0, 0);
    for (const QString& line : section.split(u'\n'))
        if (line.startsWith(QStringLiteral("  -")))
            options << OptionsIn(line.trimmed().section(QStringLiteral("  "), 0, 0));
    // Sorted, so that the order in the help does not matter. A dash sorts before the letters,
    // which puts "-h" after all the long options; the expected lists must follow the same order.
    options.sort();
    return options;
}

// The options that a manual page's OPÇÕES section documents, each as the tag of an item.
QStringList ManualOptions(const QString& path)
{
    QFile file(path);
    // A page that cannot be read gives an empty list, which HelpTest reports with the page's path.
    if (!file.open(QIODevice::ReadOnly)) return {};
    // The page's source writes a literal dash as "\-"; without this step no option would match the
    // pattern of OptionsIn.
    const QString page = QString::fromUtf8(file.readAll()).replace(QStringLiteral("\\-"), QStringLiteral("-"));
    const QStringList lines =
        page.section(QStringLiteral("\n.SH OPÇÕES\n"), 1).section(QStringLiteral("\n.SH "), 0, 0).split(u'\n');
    QStringList options;
    // In the page's source the line after ".TP" is the tag of an item. Options named in the
    // running text are left out, so a mere mention does not count as documentation. The loop
    // starts at 1 because it looks back one line.
    for (qsizetype i = 1; i < lines.size(); ++i)
        if (lines[i - 1] == u".TP") options << OptionsIn(lines[i]);
    options.sort();
    return options;
}

// A case of a table, run with a configuration folder of its own.
template <class Case>
class CommandTest : public testing::TestWithParam<Case> {
protected:
    CommandRun Run(const QString& program, const QStringList& arguments) const
    {
        return RunCommand(program, arguments, CommandEnvironment(config_.path()));
    }

    // Googletest makes a new fixture for each case, so each has an empty folder, deleted with the
    // fixture; nothing a command leaves there reaches another case.
    QTemporaryDir config_;
};

struct HelpCase {
    const char* what;
    // Must refer to a string that outlives the table, as kTask and kPassword do; a temporary would
    // be gone when the test runs.
    const QString& program;
    QStringList arguments;
    const char* usageStart;
    const char* options; // every option the help lists, sorted, between blanks
    const char* manual;
    bool whole; // the help of the whole command, which lists every option of the manual
};

class HelpTest : public CommandTest<HelpCase> {};

TEST_P(HelpTest, GoesToStandardOutputAndEachOptionIsInTheManual)
{
    const HelpCase& c = GetParam();
    const CommandRun run = Run(c.program, c.arguments);
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    // An answer on standard output must leave standard error empty, so a stray warning fails the
    // test too.
    EXPECT_EQ(run.err, QString());
    EXPECT_TRUE(run.out.startsWith(QString::fromUtf8(c.usageStart))) << run.out.toStdString();

    const QStringList options = HelpOptions(run.out);
    // Compared as whole lists, so an option too many fails like one missing. The expected string
    // is split at each single blank: a double one would add an empty item and fail.
    EXPECT_EQ(options, QString::fromLatin1(c.options).split(u' ')) << run.out.toStdString();
    const QStringList documented = ManualOptions(QString::fromUtf8(c.manual));
    // Ends the case here: with no documented options, each check below would fail and hide the
    // real cause, a page not found or its section renamed.
    ASSERT_FALSE(documented.isEmpty()) << c.manual;
    for (const QString& option : options) EXPECT_TRUE(documented.contains(option)) << option.toStdString();
    if (c.whole) {
        // A subcommand's help lists only part of the manual's options, so for it the loop above is
        // enough. For a whole command the lists must be equal, which also catches an option that
        // only the manual has, or one that it documents twice.
        EXPECT_EQ(documented, options) << "the manual documents an option that --help does not list";
    }
}

// The pieces are joined into one string, so each but the last must end in a blank. A new option of
// the command goes here at its sorted place, as "--copiar-para" stands between "--copia" and
// "--copias", and into the manual.
const char* const kEveryTaskOption =
    "--aviso --aviso-copia --copia --copiar-para --copias --data --help "
    "--idade-maxima --idade-maxima-copia --manter --manter-copias --metricas --paralelo --porta "
    "--validar --verificar --version -h";
// The blanks count, as the start is compared letter by letter: the usage pads each subcommand to
// 11 characters, so "backup" is followed by five blanks and "restaurar" by two.
const char* const kTaskUsage = "Uso: utilitario-backup-tarefa backup     CAMINHO.FDB --porta N [--verificar]";

// Both spellings are run, alone and with a subcommand. "--help reindexar" must give the same help
// as "reindexar --help", so the option's place does not matter. A new subcommand needs a row with
// its own list of options and a `what` that no other row has, since googletest wants distinct test
// names.
INSTANTIATE_TEST_SUITE_P(
    Commands, HelpTest,
    testing::Values(
        HelpCase{"task", kTask, {QStringLiteral("--help")}, kTaskUsage, kEveryTaskOption, TASK_MANUAL, true},
        HelpCase{"task short", kTask, {QStringLiteral("-h")}, kTaskUsage, kEveryTaskOption, TASK_MANUAL, true},
        HelpCase{"backup",
                 kTask,
                 {QStringLiteral("backup"), QStringLiteral("--help")},
                 "Uso: utilitario-backup-tarefa backup     CAMINHO.FDB --porta N",
                 "--copiar-para --help --manter --manter-copias --metricas --paralelo --porta --validar --verificar "
                 "--version -h",
                 TASK_MANUAL,
                 false},
        HelpCase{"restaurar",
                 kTask,
                 {QStringLiteral("restaurar"), QStringLiteral("-h")},
                 "Uso: utilitario-backup-tarefa restaurar  CAMINHO.FBK --porta N",
                 "--help --metricas --paralelo --porta --version -h",
                 TASK_MANUAL,
                 false},
        HelpCase{"reindexar",
                 kTask,
                 {QStringLiteral("reindexar"), QStringLiteral("--help")},
                 "Uso: utilitario-backup-tarefa reindexar  CAMINHO.FDB --porta N",
                 "--copia --help --metricas --paralelo --porta --version -h",
                 TASK_MANUAL,
                 false},
        HelpCase{"help before reindexar",
                 kTask,
                 {QStringLiteral("--help"), QStringLiteral("reindexar")},
                 "Uso: utilitario-backup-tarefa reindexar  CAMINHO.FDB --porta N",
                 "--copia --help --metricas --paralelo --porta --version -h",
                 TASK_MANUAL,
                 false},
        HelpCase{"verificar",
                 kTask,
                 {QStringLiteral("verificar"), QStringLiteral("--help")},
                 "Uso: utilitario-backup-tarefa verificar  CAMINHO.FBK --porta N",
                 "--help --metricas --paralelo --porta --version -h",
                 TASK_MANUAL,
                 false},
        HelpCase{"recuperar",
                 kTask,
                 {QStringLiteral("recuperar"), QStringLiteral("--help")},
                 "Uso: utilitario-backup-tarefa recuperar  CAMINHO.FDB --porta N [--paralelo N] [--metricas "
                 "ARQUIVO.prom] --copias DESTINO [--data AAAA-MM-DDTHHMM]",
                 "--copias --data --help --metricas --paralelo --porta --version -h",
                 TASK_MANUAL,
                 false},
        HelpCase{"estado",
                 kTask,
                 {QStringLiteral("estado"), QStringLiteral("--help")},
                 "Uso: utilitario-backup-tarefa estado     CAMINHO.FDB [--idade-maxima",
                 "--aviso --aviso-copia --copias --help --idade-maxima --idade-maxima-copia --version -h",
                 TASK_MANUAL,
                 false},
        HelpCase{"password",
                 kPassword,
                 {QStringLiteral("--help")},
                 "Uso: utilitario-backup-senha definir CONTA",
                 "--help --version -h",
                 PASSWORD_MANUAL,
                 true},
        HelpCase{"definir",
                 kPassword,
                 {QStringLiteral("definir"), QStringLiteral("--help")},
                 "Uso: utilitario-backup-senha definir CONTA",
                 "--help --version -h",
                 PASSWORD_MANUAL,
                 false},
        HelpCase{"remover",
                 kPassword,
                 {QStringLiteral("remover"), QStringLiteral("-h")},
                 "Uso: utilitario-backup-senha remover CONTA\n",
                 "--help --version -h",
                 PASSWORD_MANUAL,
                 false}),
    NamedByWhat());

struct VersionCase {
    const char* what;
    const QString& program;
    QStringList arguments;
    // The name the program gives itself, which need not be the name of its file.
    const char* name;
};

class VersionTest : public CommandTest<VersionCase> {};

TEST_P(VersionTest, IsTheProjectsOnStandardOutput)
{
    const CommandRun run = Run(GetParam().program, GetParam().arguments);
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(run.err, QString());
    // The whole output is compared, so a further line would fail. PROGRAM_VERSION must be a string
    // literal, as it is joined to its neighbours when compiled: a value of "9.9" would expect the
    // name, then " 9.9" and a line end.
    EXPECT_EQ(run.out, QString::fromLatin1(GetParam().name) + QStringLiteral(" " PROGRAM_VERSION "\n"));
}

// After a subcommand the version is the same as without one, and estado needs no file to give it.
INSTANTIATE_TEST_SUITE_P(
    Commands, VersionTest,
    testing::Values(VersionCase{"task", kTask, {QStringLiteral("--version")}, "utilitario-backup-tarefa"},
                    VersionCase{"task after estado",
                                kTask,
                                {QStringLiteral("estado"), QStringLiteral("--version")},
                                "utilitario-backup-tarefa"},
                    VersionCase{"password", kPassword, {QStringLiteral("--version")}, "utilitario-backup-senha"}),
    NamedByWhat());

struct ArgumentCase {
    const char* what;
    const QString& program;
    QStringList arguments;
    // The table expects 2 for a refused command line or a file that is missing, 3 where estado
    // cannot answer, which monitoring plugins call UNKNOWN, and 1 where the line is well formed
    // but the account has no password.
    int status;
    // Chooses the stream that must hold the answer; the other one must stay empty.
    bool onStandardOutput; // estado's answers, read by monitoring systems
    // Only the beginning is fixed, so the usage text that follows a reason may change without
    // touching the table. Where the start goes on to "Uso: ", the usage must follow the reason
    // directly.
    const char* start;     // what the answer begins with
};

class ArgumentTest : public CommandTest<ArgumentCase> {};

TEST_P(ArgumentTest, IsTakenOrRefusedWithItsReason)
{
    const ArgumentCase& c = GetParam();
    const CommandRun run = Run(c.program, c.arguments);
    // Both streams are printed on a failure, since an answer on the wrong one is a likely cause.
    EXPECT_EQ(run.status, c.status) << run.out.toStdString() << run.err.toStdString();
    const QString& answer = c.onStandardOutput ? run.out : run.err;
    EXPECT_TRUE(answer.startsWith(QString::fromUtf8(c.start))) << answer.toStdString();
    EXPECT_EQ(c.onStandardOutput ? run.err : run.out, QString());
}

// The folder /nada must not exist on the machine that runs the tests. A command line that the
// parser accepts then ends at the missing file, before any server is needed.
const QString kNoDatabase = QStringLiteral("/nada/DUV.FDB");

// An accepted form shows by a later complaint: "--porta=3050" gets as far as the missing file,
// while "--porta=abc" is refused as a port. In "--manter=-1" the text after the equals sign is a
// value, though it starts with a dash. The rows for a wrong date and for zero copies give no port,
// so they also fix that the bad value is reported before the missing option. After "--" the text
// "-x" is an account, shown in capitals as -X.
INSTANTIATE_TEST_SUITE_P(
    Forms, ArgumentTest,
    testing::Values(
        ArgumentCase{"a value given to a switch",
                     kTask,
                     {QStringLiteral("backup"), kNoDatabase, QStringLiteral("--porta"), QStringLiteral("1"),
                      QStringLiteral("--verificar=sim")},
                     2,
                     false,
                     "--verificar não leva valor\nUso: utilitario-backup-tarefa backup "},
        ArgumentCase{"an option without its value",
                     kTask,
                     {QStringLiteral("backup"), kNoDatabase, QStringLiteral("--porta")},
                     2,
                     false,
                     "Falta o valor de --porta\nUso: utilitario-backup-tarefa backup "},
        ArgumentCase{"a port after an equals sign",
                     kTask,
                     {QStringLiteral("backup"), kNoDatabase, QStringLiteral("--porta=3050")},
                     2,
                     false,
                     "Arquivo não encontrado: /nada/DUV.FDB"},
        ArgumentCase{"a port that is no number after an equals sign",
                     kTask,
                     {QStringLiteral("backup"), kNoDatabase, QStringLiteral("--porta=abc")},
                     2,
                     false,
                     "Porta inválida: 'abc'. Informe a porta em que o servidor Firebird escuta"},
        ArgumentCase{"a negative count after an equals sign",
                     kTask,
                     {QStringLiteral("backup"), kNoDatabase, QStringLiteral("--porta"), QStringLiteral("1"),
                      QStringLiteral("--manter=-1")},
                     2,
                     false,
                     "--manter pede um número de backups (0 ou mais): -1"},
        ArgumentCase{"recuperar without its copies",
                     kTask,
                     {QStringLiteral("recuperar"), kNoDatabase, QStringLiteral("--porta"), QStringLiteral("1")},
                     2,
                     false,
                     "Falta o destino das cópias (--copias DESTINO)\nUso: "},
        ArgumentCase{"recuperar into a folder that is not there",
                     kTask,
                     {QStringLiteral("recuperar"), kNoDatabase, QStringLiteral("--porta"), QStringLiteral("1"),
                      QStringLiteral("--copias"), QStringLiteral("/mnt")},
                     2,
                     false,
                     "Arquivo não encontrado: /nada"},
        ArgumentCase{"a copy's date in another form",
                     kTask,
                     {QStringLiteral("recuperar"), kNoDatabase, QStringLiteral("--data"), QStringLiteral("15/12/2026")},
                     2,
                     false,
                     "--data pede a data de uma cópia como no seu nome, 2026-12-15T0300: 15/12/2026"},
        ArgumentCase{"no copies kept",
                     kTask,
                     {QStringLiteral("backup"), kNoDatabase, QStringLiteral("--manter-copias=0")},
                     2,
                     false,
                     "--manter-copias pede um número de cópias (1 ou mais): 0"},
        ArgumentCase{"an unknown short option",
                     kTask,
                     {QStringLiteral("verificar"), kNoDatabase, QStringLiteral("-x")},
                     2,
                     false,
                     "Opção desconhecida para verificar: -x\nUso: "},
        ArgumentCase{"a second file",
                     kTask,
                     {QStringLiteral("restaurar"), kNoDatabase, QStringLiteral("/nada/OUTRO.FBK"),
                      QStringLiteral("--porta"), QStringLiteral("1")},
                     2,
                     false,
                     "Argumento a mais: /nada/OUTRO.FBK\nUso: "},
        ArgumentCase{"no file",
                     kTask,
                     {QStringLiteral("reindexar"), QStringLiteral("--porta"), QStringLiteral("1")},
                     2,
                     false,
                     "Falta o caminho do arquivo\nUso: "},
        ArgumentCase{"an option before the subcommand",
                     kTask,
                     {QStringLiteral("--porta"), QStringLiteral("1"), QStringLiteral("backup"), kNoDatabase},
                     2,
                     false,
                     "Comando desconhecido: --porta\nUso: "},
        ArgumentCase{"estado given a procedure's option",
                     kTask,
                     {QStringLiteral("estado"), kNoDatabase, QStringLiteral("--porta"), QStringLiteral("1")},
                     3,
                     true,
                     "UNKNOWN - Opção desconhecida para estado: --porta\nUso: "},
        ArgumentCase{"estado given a duration after an equals sign",
                     kTask,
                     {QStringLiteral("estado"), kNoDatabase, QStringLiteral("--aviso=um-dia")},
                     3,
                     true,
                     "UNKNOWN - --aviso pede uma duração como 26h, 90m ou 2d: um-dia"},
        ArgumentCase{"estado given a value after help",
                     kTask,
                     {QStringLiteral("estado"), kNoDatabase, QStringLiteral("--help=1")},
                     3,
                     true,
                     "UNKNOWN - --help não leva valor\nUso: "},
        ArgumentCase{"an unknown option of the password command",
                     kPassword,
                     {QStringLiteral("definir"), QStringLiteral("--conta"), QStringLiteral("QMTDUV")},
                     2,
                     false,
                     "Opção desconhecida: --conta\nUso: utilitario-backup-senha definir CONTA"},
        ArgumentCase{"a value given to the password command's help",
                     kPassword,
                     {QStringLiteral("--help=1")},
                     2,
                     false,
                     "Uso: utilitario-backup-senha definir CONTA"},
        ArgumentCase{"an account after the options' end",
                     kPassword,
                     {QStringLiteral("remover"), QStringLiteral("--"), QStringLiteral("-x")},
                     1,
                     false,
                     "Não há senha para a conta -X em "}),
    NamedByWhat());

// estado's limits after an equals sign, as its performance data tell them back.
TEST(StatusLimits, TakeTheirValueAfterAnEqualsSign)
{
    // Serves both as the place of the backup and as the command's configuration folder.
    QTemporaryDir folder;
    // An empty file is enough, as only its age and its missing verification count here. The
    // command is given DUV.FDB, which is never created, and must find the backup of the same base
    // name beside it.
    QFile backup(folder.filePath(QStringLiteral("DUV.FBK")));
    // Without the file the command would have no backup to tell the age of, so the test ends here
    // if it cannot be made.
    ASSERT_TRUE(backup.open(QIODevice::WriteOnly));
    backup.close();
    const CommandRun run = RunCommand(kTask,
                                      {QStringLiteral("estado"), folder.filePath(QStringLiteral("DUV.FDB")),
                                       QStringLiteral("--aviso=1h"), QStringLiteral("--idade-maxima=2h")},
                                      CommandEnvironment(folder.path()));
    // Status 1 is a monitoring plugin's WARNING. The backup is seconds old, far below both limits,
    // so the warning comes from the lack of a verification and not from its age.
    EXPECT_EQ(run.status, 1) << run.out.toStdString();
    // The limits come back in seconds after the age: 1h as 3600 and 2h as 7200, in the order
    // value, warning, critical. The age itself is left open, as it depends on how long the run
    // takes. The blank after 7200 ends the number, so 72000 would not match.
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^WARNING - o backup nunca foi verificado \\| idade=\\d+s;3600;7200 "))
            .match(run.out)
            .hasMatch())
        << run.out.toStdString();
}

} // namespace
