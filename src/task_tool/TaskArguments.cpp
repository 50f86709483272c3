#include "TaskArguments.h"

#include "Exception.h"
#include "FileTypeRule.h"
#include "IntegerText.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {

struct Subcommand {
    const char* name;
    int procedure;
    QStringList options; // besides --porta, which every procedure needs and estado does not take
};

const Subcommand kSubcommands[] = {
    {"backup", procBackup, {QStringLiteral("--verificar"), QStringLiteral("--manter"), QStringLiteral("--metricas")}},
    {"restaurar", procRestaurar, {QStringLiteral("--metricas")}},
    {"reindexar", procReindexar, {QStringLiteral("--copia"), QStringLiteral("--metricas")}},
    {"verificar", procVerificar, {QStringLiteral("--metricas")}},
    {"estado", kStatusCheck, {QStringLiteral("--idade-maxima"), QStringLiteral("--aviso")}},
};

const QStringList kValued = {QStringLiteral("--porta"), QStringLiteral("--manter"), QStringLiteral("--metricas"),
                             QStringLiteral("--idade-maxima"), QStringLiteral("--aviso")};

} // namespace

QString TaskName(int procedure)
{
    for (const Subcommand& subcommand : kSubcommands)
        if (subcommand.procedure == procedure) return QLatin1String(subcommand.name);
    return {};
}

QString TaskUsage()
{
    return QStringLiteral("Uso: utilitario-backup-tarefa backup     CAMINHO.FDB --porta N [--verificar] [--manter N] "
                          "[--metricas ARQUIVO.prom]\n"
                          "     utilitario-backup-tarefa restaurar  CAMINHO.FBK --porta N [--metricas ARQUIVO.prom]\n"
                          "     utilitario-backup-tarefa reindexar  CAMINHO.FDB --porta N [--copia] "
                          "[--metricas ARQUIVO.prom]\n"
                          "     utilitario-backup-tarefa verificar  CAMINHO.FBK --porta N [--metricas ARQUIVO.prom]\n"
                          "     utilitario-backup-tarefa estado     CAMINHO.FDB [--idade-maxima DURAÇÃO] "
                          "[--aviso DURAÇÃO]");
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
    const Subcommand* subcommand = nullptr;
    for (const Subcommand& candidate : kSubcommands)
        if (arguments[0] == QLatin1String(candidate.name)) subcommand = &candidate;
    if (!subcommand) return QStringLiteral("Comando desconhecido: %1\n").arg(arguments[0]) + TaskUsage();

    TaskArguments task;
    task.procedure = subcommand->procedure;
    const bool needsPort = task.procedure != kStatusCheck;
    bool hasPort = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        const bool known = subcommand->options.contains(argument) || (needsPort && argument == u"--porta");
        if (argument.startsWith(u"--") && !known)
            return QStringLiteral("Opção desconhecida para %1: %2\n").arg(arguments[0], argument) + TaskUsage();
        if (kValued.contains(argument) && i + 1 >= arguments.size())
            return QStringLiteral("Falta o valor de %1\n").arg(argument) + TaskUsage();
        if (argument == u"--porta") {
            task.port = arguments[++i];
            try {
                StrToInt(task.port);
            } catch (const Exception& failure) {
                return QStringLiteral("Porta inválida: %1").arg(failure.Message());
            }
            hasPort = true;
        } else if (argument == u"--manter") {
            bool ok = false;
            task.keep = arguments[++i].toInt(&ok);
            if (!ok || task.keep < 0)
                return QStringLiteral("--manter pede um número de backups (0 ou mais): %1").arg(arguments[i]);
        } else if (argument == u"--metricas") {
            task.metrics = QFileInfo(arguments[++i]).absoluteFilePath();
        } else if (argument == u"--idade-maxima" || argument == u"--aviso") {
            const std::optional<qint64> seconds = ParseDuration(arguments[++i]);
            if (!seconds)
                return QStringLiteral("%1 pede uma duração como 26h, 90m ou 2d: %2").arg(argument, arguments[i]);
            (argument == u"--aviso" ? task.warnAgeSeconds : task.maxAgeSeconds) = *seconds;
        } else if (argument == u"--verificar") {
            task.verify = true;
        } else if (argument == u"--copia") {
            task.copy = true;
        } else if (task.path.isEmpty()) {
            task.path = argument;
        } else {
            return QStringLiteral("Argumento a mais: %1\n").arg(argument) + TaskUsage();
        }
    }
    if (task.path.isEmpty()) return QStringLiteral("Falta o caminho do arquivo\n") + TaskUsage();
    if (needsPort && !hasPort) return QStringLiteral("Falta a porta do Firebird (--porta N)\n") + TaskUsage();
    const QFileInfo file(task.path);
    // The status of a database's backups is asked of a database that may be gone.
    if (needsPort && !file.isFile()) return QStringLiteral("Arquivo não encontrado: %1").arg(task.path);
    task.path = file.absoluteFilePath();
    return task;
}
