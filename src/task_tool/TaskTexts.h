#pragma once

#include "texts/LogicTexts.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// The texts that the command adds to the logic's. Each option's help is in the table of
// options (TaskArguments.cpp), from which the usage and the help are made.

// Its name where it reports a stop, and the steps its status line names.
inline const QString kCommandName = QStringLiteral("utilitario-backup-tarefa");
inline const QString kBackupStep = QStringLiteral("backup");
inline const QString kRestoreStep = QStringLiteral("restauração");
inline const QString kVerifyStep = QStringLiteral("verificação");
inline const QString kValidateStep = QStringLiteral("validação");

// The status line on a terminal and the unit's status under systemd: the step, how far
// the procedure is, the lines so far and the time since the start.
inline QString StatusText(const QString& step, const QString& progress, long lines, qint64 seconds)
{
    return QStringLiteral("[%1] %2, %3 linhas, %4:%5:%6")
        .arg(step, progress, QString::number(lines), QString::number(seconds / 3600).rightJustified(2, u'0'),
             QString::number(seconds / 60 % 60).rightJustified(2, u'0'),
             QString::number(seconds % 60).rightJustified(2, u'0'));
}

// The unit's last status after a failure: how the run ended, instead of a stale progress.
inline QString FailedStatusText(const QString& step, const QString& elapsed, const QString& outcome, bool stopped)
{
    return QStringLiteral("[%1] %2 após %3: %4")
        .arg(step, stopped ? QStringLiteral("encerrado por sinal") : QStringLiteral("falhou"), elapsed, outcome);
}

// The usage: a line for each subcommand, with the file it takes and its options.
inline const QString kDatabaseArgument = QStringLiteral("CAMINHO.FDB");
inline const QString kBackupArgument = QStringLiteral("CAMINHO.FBK");

// The help: what the command does, and its exit statuses after its options.
inline const QString kTaskDescription =
    QStringLiteral("Executa os procedimentos do Utilitário de Restore/Backup para scripts e\n"
                   "agendadores, com a mesma identificação do banco, as mesmas senhas e os mesmos\n"
                   "nomes de arquivo da janela.");
inline const QString kTaskHelpClosing =
    QStringLiteral("Saída: 0 sucesso; 1 o procedimento falhou; 2 uso incorreto, arquivo não\n"
                   "reconhecido ou conta sem senha. Para estado: 0 OK, 1 WARNING, 2 CRITICAL,\n"
                   "3 UNKNOWN (também para uso incorreto).\n"
                   "Mais detalhes: man utilitario-backup-tarefa");

// What it says of arguments it cannot use; the usage follows some.
inline QString UnknownCommandText(const QString& word) { return QStringLiteral("Comando desconhecido: %1").arg(word); }
inline QString UnknownOptionText(const QString& word, const QString& option)
{
    return QStringLiteral("Opção desconhecida para %1: %2").arg(word, option);
}
inline QString MissingValueText(const QString& option) { return QStringLiteral("Falta o valor de %1").arg(option); }
inline QString UnexpectedValueText(const QString& option) { return QStringLiteral("%1 não leva valor").arg(option); }
// A wrong PORTA= of the nightly unit's settings file.
inline QString BadPortSettingText(const QString& file, const QString& typed)
{
    return typed.trimmed().isEmpty()
               ? QStringLiteral("Falta a porta do Firebird no arquivo de configuração %1: acrescente a linha "
                                "PORTA=3050, com a porta em que o servidor escuta (RemoteServicePort no "
                                "firebird.conf).")
                     .arg(file)
               : QStringLiteral("Porta inválida no arquivo de configuração %1: PORTA=%2. Corrija a linha com a porta "
                                "em que o servidor Firebird escuta (RemoteServicePort no firebird.conf, 3050 por "
                                "padrão), um número de 1 a 65535.")
                     .arg(file, typed);
}
inline QString BadKeepText(const QString& value)
{
    return QStringLiteral("--manter pede um número de backups (0 ou mais): %1").arg(value);
}
inline QString BadKeepCopiesText(const QString& value)
{
    return QStringLiteral("--manter-copias pede um número de cópias (1 ou mais): %1").arg(value);
}
inline QString BadParallelText(const QString& value, int most)
{
    return QStringLiteral("--paralelo pede um número de trabalhadores de 1 a %1: %2").arg(most).arg(value);
}
inline QString BadCopyDateText(const QString& value)
{
    return QStringLiteral("--data pede a data de uma cópia como no seu nome, 2026-12-15T0300: %1").arg(value);
}
inline const QString kMissingCopiesText = QStringLiteral("Falta o destino das cópias (--copias DESTINO)");
inline QString BadDurationText(const QString& option, const QString& value)
{
    return QStringLiteral("%1 pede uma duração como 26h, 90m ou 2d: %2").arg(option, value);
}
inline QString ExtraArgumentText(const QString& argument)
{
    return QStringLiteral("Argumento a mais: %1").arg(argument);
}
inline const QString kMissingPathText = QStringLiteral("Falta o caminho do arquivo");
inline const QString kMissingPortText = QStringLiteral("Falta a porta do Firebird (--porta N)");
inline QString FileNotFoundText(const QString& path) { return QStringLiteral("Arquivo não encontrado: %1").arg(path); }

// The status check's.

inline QString StatusKeyword(int code)
{
    static const char* const kKeywords[] = {"OK", "WARNING", "CRITICAL", "UNKNOWN"};
    return QLatin1String(kKeywords[code]);
}

// "30 s", "45 min", "25 h", "3 d": whole units, rounded down.
inline QString DurationText(qint64 seconds)
{
    if (seconds < 60) return QStringLiteral("%1 s").arg(seconds);
    if (seconds < 3600) return QStringLiteral("%1 min").arg(seconds / 60);
    if (seconds < 2 * 86400) return QStringLiteral("%1 h").arg(seconds / 3600);
    return QStringLiteral("%1 d").arg(seconds / 86400);
}

inline QString NotRecognisedText(const QString& path)
{
    return QStringLiteral("%1 não é um banco de dados reconhecido").arg(path);
}
inline QString NoBackupText(const QString& backup) { return QStringLiteral("não há backup %1").arg(backup); }
inline QString TooOldText(qint64 age, qint64 limit)
{
    return QStringLiteral("o backup tem %1, mais que o máximo de %2").arg(DurationText(age), DurationText(limit));
}
inline QString OlderThanWarningText(qint64 age, qint64 limit)
{
    return QStringLiteral("o backup tem %1, mais que o aviso de %2").arg(DurationText(age), DurationText(limit));
}
// The reason as the record has it; '|' would start the performance data.
inline QString FailedVerificationText(const QDateTime& when, QString reason)
{
    const QString text = QStringLiteral("o backup falhou na verificação de %1").arg(DateTimeText(when));
    return reason.isEmpty() ? text : text + QStringLiteral(": ") + reason.replace(u'|', u'/');
}
inline const QString kNeverVerified = QStringLiteral("o backup nunca foi verificado");
// The newest backup failed its verification and was kept under its failed name; the
// last verified one, by the date it was written, is what a restore would use.
inline QString FailedBackupKeptStatusText(const QDateTime& written, QString reason, const QString& kept,
                                          const QString& verified, const QDateTime& verifiedWritten)
{
    const QString failed =
        QStringLiteral("o backup mais novo, de %1, falhou na verificação").arg(DateTimeText(written)) +
        (reason.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(reason.replace(u'|', u'/')));
    const QString last =
        verified.isEmpty()
            ? QStringLiteral("não há backup verificado")
            : QStringLiteral("o último backup verificado é %1, de %2").arg(verified, DateTimeText(verifiedWritten));
    return QStringLiteral("%1 e foi mantido como %2; %3; para tirar os dados dele: %4")
        .arg(failed, kept, last, RescueCommandText(kept, QStringLiteral("N")));
}
// What lets the checking account read the folder and the backups: the group they are of
// (unknown when a folder above cannot be searched either).
inline QString ReadAccessFixText(const QString& account, const QString& group)
{
    if (group.isEmpty())
        return QStringLiteral("a conta %1 precisa ler a pasta, as pastas acima dela e os backups").arg(account);
    return QStringLiteral("a conta %1 precisa ler a pasta e os backups: inclua-a no grupo %2 (sudo usermod -a -G %2 "
                          "%1) e reinicie o que roda a verificação")
        .arg(account, group);
}
inline QString VerificationUnreadableText(const QString& backup, QString reason, const QString& fix)
{
    return QStringLiteral("não foi possível ler a verificação de %1 (%2); %3")
        .arg(backup, reason.replace(u'|', u'/'), fix);
}
inline QString FolderUnreadableFixText(const QString& problem, const QString& fix)
{
    return QStringLiteral("%1 Para a verificação, %2.").arg(problem, fix);
}
// A newest backup made without a verification (from the window), with the verified one kept before it.
inline QString NeverVerifiedSinceText(const QString& verifiedBackup, const QDateTime& verified)
{
    return kNeverVerified +
           QStringLiteral(" (o anterior %1 foi verificado em %2)").arg(verifiedBackup, DateTimeText(verified));
}
inline QString BackupSummaryText(const QString& backup, const QDateTime& written, qint64 age, const QDateTime& verified)
{
    return QStringLiteral("%1 de %2 (há %3), verificado em %4")
        .arg(backup, DateTimeText(written), DurationText(age), DateTimeText(verified));
}

// The copies' part of the status.
inline QString CopiesUnreadableText(const QString& destination, QString reason)
{
    return QStringLiteral("não foi possível ler as cópias em %1: %2").arg(destination, reason.replace(u'|', u'/'));
}
inline QString NoCopyText(const QString& destination)
{
    return QStringLiteral("não há cópia conferida em %1").arg(destination);
}
inline QString CopyTooOldText(qint64 age, qint64 limit)
{
    return QStringLiteral("a cópia mais nova tem %1, mais que o máximo de %2")
        .arg(DurationText(age), DurationText(limit));
}
inline QString CopyOlderThanWarningText(qint64 age, qint64 limit)
{
    return QStringLiteral("a cópia mais nova tem %1, mais que o aviso de %2")
        .arg(DurationText(age), DurationText(limit));
}
inline QString CopySummaryText(const QString& copy, const QDateTime& written, qint64 age)
{
    return QStringLiteral("; cópia %1 de %2 (há %3)").arg(copy, DateTimeText(written), DurationText(age));
}
inline QString CopyLine(const QString& copy, const QDateTime& written, const QString& size)
{
    return QStringLiteral("%1  %2  %3  cópia conferida").arg(copy, DateTimeText(written), size);
}

// One backup of the long output: its file, date, size and verification.
inline QString BackupLine(const QString& path, const QDateTime& written, const QString& size,
                          const QString& verification)
{
    return QStringLiteral("%1  %2  %3  %4").arg(path, DateTimeText(written), size, verification);
}
// The database's last validation (validar, backup --validar): the reason, then its line.
inline QString DamagedDatabaseText(const QDateTime& when, int errors, QString summary, const QString& rescue)
{
    QString text = QStringLiteral("a validação de %1 encontrou %2 %3 no banco")
                       .arg(DateTimeText(when))
                       .arg(errors)
                       .arg(errors == 1 ? QStringLiteral("erro") : QStringLiteral("erros"));
    if (!summary.isEmpty()) text += QStringLiteral(" (") + summary.replace(u'|', u'/') + u')';
    return text + QStringLiteral("; para tirar os dados dele para um banco novo: ") + rescue;
}
inline QString ValidationLine(const QString& database, const QDateTime& when, int errors)
{
    return QStringLiteral("%1  validado em %2  %3")
        .arg(database, DateTimeText(when),
             errors == 0 ? QStringLiteral("sem erros") : QStringLiteral("%1 erro(s)").arg(errors));
}
inline QString UnreadableValidationLine(const QString& database, const QString& reason)
{
    return QStringLiteral("%1  validação ilegível para esta conta: %2").arg(database, reason);
}
inline const QString kNeverVerifiedLine = QStringLiteral("nunca verificado");
inline const QString kUnreadableVerificationLine = QStringLiteral("verificação ilegível para esta conta");
inline QString VerifiedLine(const QDateTime& when)
{
    return QStringLiteral("verificado em %1").arg(DateTimeText(when));
}
inline QString FailedVerificationLine(const QDateTime& when)
{
    return QStringLiteral("falhou na verificação em %1").arg(DateTimeText(when));
}

inline QString MetricsNotWrittenText(const QString& file, const QString& reason)
{
    return QStringLiteral("Não foi possível gravar as métricas em %1: %2").arg(file, reason);
}
