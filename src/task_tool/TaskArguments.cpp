#include "TaskArguments.h"

#include "Exception.h"
#include "FileTypeRule.h"
#include "IntegerText.h"

#include <QFileInfo>

namespace {

struct Subcommand {
    const char* name;
    int procedure;
    QStringList flags; // the options it takes, besides --porta
};

const Subcommand kSubcommands[] = {
    {"backup", procBackup, {QStringLiteral("--verificar"), QStringLiteral("--manter")}},
    {"restaurar", procRestaurar, {}},
    {"reindexar", procReindexar, {QStringLiteral("--copia")}},
    {"verificar", procVerificar, {}},
};

} // namespace

QString TaskName(int procedure)
{
    for (const Subcommand& subcommand : kSubcommands)
        if (subcommand.procedure == procedure) return QLatin1String(subcommand.name);
    return {};
}

QString TaskUsage()
{
    return QStringLiteral("Uso: utilitario-backup-tarefa backup     CAMINHO.FDB --porta N [--verificar] [--manter N]\n"
                          "     utilitario-backup-tarefa restaurar  CAMINHO.FBK --porta N\n"
                          "     utilitario-backup-tarefa reindexar  CAMINHO.FDB --porta N [--copia]\n"
                          "     utilitario-backup-tarefa verificar  CAMINHO.FBK --porta N");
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
    bool hasPort = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        const bool takesValue = argument == u"--porta" || argument == u"--manter";
        if (argument.startsWith(u"--") && argument != u"--porta" && !subcommand->flags.contains(argument))
            return QStringLiteral("Opção desconhecida para %1: %2\n").arg(arguments[0], argument) + TaskUsage();
        if (takesValue && i + 1 >= arguments.size())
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
    if (!hasPort) return QStringLiteral("Falta a porta do Firebird (--porta N)\n") + TaskUsage();
    const QFileInfo file(task.path);
    if (!file.isFile()) return QStringLiteral("Arquivo não encontrado: %1").arg(task.path);
    task.path = file.absoluteFilePath();
    return task;
}
