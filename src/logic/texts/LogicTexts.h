#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <optional>

// Every text that the logic shows the user, in one place.

// The Start command's notices, question and banners.
inline const QString kTypeNotice = QStringLiteral("Tipo de arquivo incompativel com o procedimento realizado");
// After it, the file type each procedure takes, by the procedures' words.
// "a, b e c".
inline QString ListText(QStringList items)
{
    const QString last = items.isEmpty() ? QString() : items.takeLast();
    return items.isEmpty() ? last : items.join(QStringLiteral(", ")) + QStringLiteral(" e ") + last;
}
inline QString TypeNoticeText(const QStringList& onDatabases, const QStringList& onBackups)
{
    return ::kTypeNotice + QStringLiteral("\r\nOs procedimentos %1 pedem um banco de dados (.FDB); %2 pedem um backup "
                                          "(.FBK).")
                               .arg(ListText(onDatabases), ListText(onBackups));
}
inline const QString kChooseNotice =
    QStringLiteral("Selecione o banco de dados com o botão ao lado do caminho antes de começar.");
inline const QString kCopyQuestion = QStringLiteral("Deseja realizar um copia do banco de dados original?");
inline const QString kBackupBanner = QStringLiteral("--------------GERANDO BACKUP--------------");
inline const QString kRestoreBanner = QStringLiteral("--------RESTAURANDO BASE DE DADOS--------");
inline const QString kReindexBanner = QStringLiteral("--------REINDEXANDO BASE DE DADOS--------");
inline const QString kVerifyBanner = QStringLiteral("-----------VERIFICANDO BACKUP-----------");

// Why the reindex stopped when the copy before it failed.
inline QString CopyFailedText(const QString& source, const QString& copy, const QString& reason)
{
    // CopyOriginal uses this only when the copying itself fails; a space check that throws shows
    // its own message instead.
    return QStringLiteral("Não foi possível copiar o banco de dados %1 para %2: %3").arg(source, copy, reason);
}

// A port that is no number from 1 to 65535, as typed in the window or the command.
inline QString BadPortText(const QString& typed)
{
    return QStringLiteral("Porta inválida: '%1'. Informe a porta em que o servidor Firebird escuta (RemoteServicePort "
                          "no firebird.conf, 3050 por padrão), um número de 1 a 65535.")
        .arg(typed);
}

// The identification's notice, and the names it recognises ("KORV2…" for those that
// begin so) after it.
inline const QString kInvalidNotice = QStringLiteral("Banco selecionado invalido!");
inline QString InvalidNoticeText(const QStringList& names)
{
    return ::kInvalidNotice +
           QStringLiteral("\r\nOs nomes reconhecidos, sem a extensão e em maiúsculas ou minúsculas, são: %1 (um nome "
                          "com … é qualquer um que comece assim, como KORV2021).")
               .arg(ListText(names));
}

// What the maintenance procedures tell the user.
inline const QString kBackupSuccess = QStringLiteral("Backup realizado com sucesso!");
inline const QString kRestoreSuccess = QStringLiteral("Backup restaurado com sucesso!");
inline const QString kReindexSuccess = QStringLiteral("Base de dados reindexada com sucesso!");
inline const QString kBackupErrorHeading = QStringLiteral("Erro ao Gerar Backup");
inline const QString kRestoreErrorHeading = QStringLiteral("Erro ao Restaurar Backup");
inline const QString kReindexErrorHeading = QStringLiteral("Erro ao Reindexar");
inline const QString kVerifySuccess = QStringLiteral("Backup verificado com sucesso!");
inline const QString kVerifyErrorHeading = QStringLiteral("Erro ao Verificar Backup");
// A procedure a stop ended, whichever stop it was: told as a stop, never as an error.
inline const QString kBackupStoppedHeading = QStringLiteral("Backup interrompido");
inline const QString kRestoreStoppedHeading = QStringLiteral("Restauração interrompida");
inline const QString kReindexStoppedHeading = QStringLiteral("Reindexação interrompida");
inline const QString kVerifyStoppedHeading = QStringLiteral("Verificação interrompida");
inline const QString kRescueStoppedHeading = QStringLiteral("Resgate interrompido");
inline const QString kValidateStoppedHeading = QStringLiteral("Validação interrompida");
// Between a success text and the time the procedure took.
inline const QString kSpentTimeLabel = QStringLiteral("\r\rTempo Gasto: ");
inline const QString kClosingLine = QStringLiteral("----PROCEDIMENTO REALIZADO COM SUCESSO!----");
// A verified backup's heading before its test restore, and what its success adds after the time.
inline const QString kVerificationHeading = QStringLiteral("--------VERIFICANDO O NOVO BACKUP--------");
inline QString VerificationLine(const QString& backup, const QString& target, const QString& scratch)
{
    return QStringLiteral("O novo backup %1 é restaurado em %2 antes de tomar o nome %3.").arg(backup, scratch, target);
}
inline const QString kBackupVerifiedNote =
    QStringLiteral("\r\rBackup verificado: a restauração de teste terminou e o banco restaurado abriu sem erros.");

// What the procedures add when a file of the user's is at stake.
inline QString KeptReindexBackupText(const QString& path)
{
    return QStringLiteral("\r\n\r\nO backup temporário foi mantido em %1").arg(path);
}
inline QString BackupFileNotCreatedText(const QString& file, const QString& reason)
{
    return QStringLiteral("Não foi possível criar o arquivo do backup %1: %2\r\nNada foi alterado.").arg(file, reason);
}
inline QString BackupNotMovedText(const QString& target, const QString& reason, const QString& kept)
{
    return QStringLiteral("O backup foi gerado, mas não foi possível gravá-lo como %1: %2\r\nO novo backup foi mantido "
                          "em %3")
        .arg(target, reason, kept);
}
// The command that gets the data out of a backup that will not restore as it is, or of a
// damaged database, into a new database beside it.
inline QString RescueCommandText(const QString& file, const QString& port)
{
    return QStringLiteral("utilitario-backup-tarefa resgatar %1 --porta %2").arg(file, port);
}
// What takes the data out of a damaged database: its rescue, which works on a copy of it.
inline QString DamagedDatabaseRescueText(const QString& database, const QString& port)
{
    return RescueCommandText(database, port) + QStringLiteral(" (o resgate trabalha numa cópia e não altera o banco)");
}
// After a backup that failed because the server could not read the database's pages.
inline QString DamagedBackupHintText(const QString& database, const QString& port)
{
    return QStringLiteral("\r\n\r\nO banco está danificado. Para tirar os dados dele para um banco novo: ") +
           DamagedDatabaseRescueText(database, port);
}
inline QString FailedBackupKeptText(const QString& kept, const QString& earlier, bool earlierExists,
                                    const QString& port)
{
    const QString earlierPart = earlierExists
                                    ? QStringLiteral("o backup anterior %1 foi mantido como estava.").arg(earlier)
                                    : QStringLiteral("não há backup anterior.");
    return QStringLiteral("\r\n\r\nO novo backup não passou na verificação e foi mantido como %1, pois pode ser a "
                          "única cópia recente dos dados; %2\r\nPara tirar os dados dele: %3")
        .arg(kept, earlierPart, RescueCommandText(kept, port));
}
inline QString FailedBackupCopiedText(const QString& copy)
{
    return QStringLiteral("\r\nEle também foi copiado para %1, com esse nome, que não conta como cópia conferida.")
        .arg(copy);
}
inline QString FailedBackupNotCopiedText(const QString& reason)
{
    return QStringLiteral("\r\nA cópia dele para fora do disco falhou: %1").arg(reason);
}
inline const QString kFailedCopyStoppedText =
    QStringLiteral("\r\nA execução foi interrompida antes que ele fosse copiado para fora do disco.");
inline QString FailedBackupNotKeptText(const QString& kept, const QString& reason)
{
    return QStringLiteral("\r\n\r\nNão foi possível manter o novo backup como %1: %2").arg(kept, reason);
}
inline QString NewBackupRejectedText(const QString& earlier, bool earlierExists)
{
    return earlierExists ? QStringLiteral("\r\n\r\nO novo backup não passou na verificação e foi removido; o backup "
                                          "anterior %1 foi mantido como estava.")
                               .arg(earlier)
                         : QStringLiteral("\r\n\r\nO novo backup não passou na verificação e foi removido.");
}
inline QString SafetyCopyFailedText(const QString& database, const QString& reason)
{
    return QStringLiteral("Não foi possível guardar o banco de dados %1 antes da restauração: %2\r\nNada foi alterado.")
        .arg(database, reason);
}
inline QString DatabasePutBackText(const QString& database)
{
    return QStringLiteral("\r\n\r\nO banco de dados %1 foi devolvido como estava antes da restauração.").arg(database);
}
inline QString DatabaseUnchangedText(const QString& database)
{
    return QStringLiteral("\r\n\r\nO banco de dados %1 não foi alterado.").arg(database);
}
// Not the same bytes, but the same database: what its users or the server wrote since stays.
inline QString DatabaseNotReplacedText(const QString& database)
{
    return QStringLiteral("\r\n\r\nO banco de dados %1 não foi substituído: é o mesmo de antes da restauração, com o "
                          "que foi gravado nele desde então.")
        .arg(database);
}
// `left`: whether the failed restore left a file at the database's path.
inline QString DatabaseNotPutBackText(const QString& database, const QString& reason, const QString& kept, bool left)
{
    return QStringLiteral("\r\n\r\nNão foi possível devolver o banco de dados %1 como estava (%2). O banco de dados "
                          "anterior foi mantido em %3")
               .arg(database, reason, kept) +
           (left ? QStringLiteral("; em %1 ficou o que a restauração deixou, incompleto: os sistemas não devem usá-lo, "
                                  "e ele pode ser substituído pelo anterior.")
                       .arg(database)
                 : QStringLiteral("; não há arquivo em %1.").arg(database)) +
           QStringLiteral(" A próxima execução com este banco de dados tenta devolvê-lo de novo, antes de qualquer "
                          "outro trabalho.");
}

// Why the server could not open the database that a restore was to replace, read from the
// file's own header; `past` when a successful restore has replaced it.
inline QString ShutDownStateText(const char* mode, bool past)
{
    return (past ? QStringLiteral("estava em desligamento (shutdown %1)")
                 : QStringLiteral("está em desligamento (shutdown %1)"))
        .arg(QString::fromLatin1(mode));
}
inline QString NotADatabaseStateText(bool past)
{
    return past ? QStringLiteral(
                      "não tinha o cabeçalho de um banco de dados Firebird (não era um, ou estava danificado)")
                : QStringLiteral("não tem o cabeçalho de um banco de dados Firebird (não é um, ou está danificado)");
}
inline QString OtherOdsStateText(int earlier, int server, bool past)
{
    return (past ? QStringLiteral("era de outra estrutura em disco (ODS %1) que a dos bancos deste servidor (ODS %2)")
                 : QStringLiteral("é de outra estrutura em disco (ODS %1) que a dos bancos deste servidor (ODS %2)"))
        .arg(earlier)
        .arg(server);
}
// Before a restore on a 2.5 server, of a file it cannot attach to.
inline QString OldServerMakesWayLine(const QString& database, const QString& refusal)
{
    return QStringLiteral("O servidor não abre o arquivo %1 (%2), e um servidor Firebird 2.5 não restaura sobre um "
                          "arquivo assim: ele é retirado do caminho, guardado na cópia de segurança, e a restauração "
                          "cria o banco de dados de novo.")
        .arg(database, refusal);
}
inline QString OldServerCannotMakeWayText(const QString& database)
{
    return QStringLiteral("Não foi possível retirar do caminho o arquivo %1 antes da restauração").arg(database);
}
// After a failed restore, of the database put back (or left) as it was.
inline QString EarlierUnopenableText(const QString& state, bool shutDown)
{
    return QStringLiteral(" Ele %1, como antes da restauração: o servidor não o abre assim, e a execução não pôde "
                          "conferi-lo.%2")
        .arg(state, shutDown ? QStringLiteral(" Para reabri-lo aos sistemas: gfix -online.") : QString());
}
// After a successful restore, of the file it replaced.
inline QString EarlierReplacedLine(const QString& database, const QString& state)
{
    return QStringLiteral("O arquivo anterior em %1 %2; o restaurado está disponível (online).").arg(database, state);
}
inline QString PartialDatabaseRemovedText(const QString& database)
{
    return QStringLiteral("\r\n\r\nO banco de dados incompleto %1 foi removido.").arg(database);
}

// The parallel workers asked of a Firebird 5.0 server, or why none are.
inline QString WorkersAskedText(int asked, std::optional<int> ceiling)
{
    // The test is whether a ceiling is known, not its value: asked 4 with ceiling 8 gives "4 (ele
    // permite até 8)", and with no ceiling the sentence ends after the 4.
    return ceiling ? QStringLiteral("Trabalhadores paralelos pedidos ao servidor: %1 (ele permite até %2).")
                         .arg(asked)
                         .arg(*ceiling)
                   : QStringLiteral("Trabalhadores paralelos pedidos ao servidor: %1.").arg(asked);
}
inline QString OneWorkerOnlyText(int wanted)
{
    // %1 stands twice and one arg call fills both: wanted 4 gives "Para usar até 4, ponha
    // MaxParallelWorkers = 4".
    return QStringLiteral("O servidor permite um só trabalhador paralelo (MaxParallelWorkers = 1), e o trabalho corre "
                          "com um só. Para usar até %1, ponha MaxParallelWorkers = %1 no firebird.conf do servidor e "
                          "reinicie-o.")
        .arg(wanted);
}

// The server's words when the login may not create a database, and what to do about it.
inline const QString kCreateRefusedByServer = QStringLiteral("no permission for CREATE access to DATABASE");
// Follows the server's own refusal, hence the leading break. The account fills two places, the
// explanation and the GRANT statement to run as SYSDBA.
inline QString CreateDatabaseGrantHint(const QString& account)
{
    return QStringLiteral("\r\nO servidor não deixa a conta %1 criar bancos de dados. Como SYSDBA, conceda a "
                          "permissão: GRANT CREATE DATABASE TO USER %1;")
        .arg(account);
}

// A restore that the server ended as done, but whose database is not what its backup
// holds; `serverLines` are the server's own words for it.
inline QString ServerSaidText(const QStringList& serverLines)
{
    // An empty list gives an empty string, heading included, so callers can append the result
    // without testing first.
    return serverLines.isEmpty()
               ? QString()
               : QStringLiteral("\r\nO servidor informou:\r\n") + serverLines.join(QStringLiteral("\r\n"));
}
// Builds up to three parts in order: the verdict, the indexes left inactive, the server's words.
// With offline false and indexes A and B, the verdict that the database differs from the backup is
// followed by a line ending in "A, B".
inline QString RestoreIncompleteText(bool offline, const QStringList& inactiveIndices, const QStringList& serverLines)
{
    QString text = offline ? QStringLiteral("A restauração terminou, mas o banco de dados ficaria fora de linha: os "
                                            "sistemas não conseguiriam se conectar a ele.")
                           : QStringLiteral("A restauração terminou, mas o banco de dados não ficou igual ao backup.");
    // Tested apart from `offline`, so a database that is both offline and short of indexes reports
    // both.
    if (!inactiveIndices.isEmpty())
        text += QStringLiteral("\r\nÍndices que não puderam ser ativados: %1")
                    .arg(inactiveIndices.join(QStringLiteral(", ")));
    return text + ServerSaidText(serverLines);
}
inline QString RestoredUnreadableText(const QString& reason, const QStringList& serverLines)
{
    // arg binds to the literal before the + joins the server's lines, so a "%1" within those lines
    // is left as it is.
    return QStringLiteral("A restauração terminou, mas o banco de dados não pôde ser aberto para confirmar que está "
                          "utilizável: %1")
               .arg(reason) +
           ServerSaidText(serverLines);
}

// A procedure that would not fit in the free space of its folder.
inline QString InsufficientSpaceText(const QString& folder, const QString& needed, const QString& free)
{
    // Both sizes arrive as finished text, so their units and rounding are the caller's choice.
    return QStringLiteral("Espaço insuficiente em %1: são necessários %2, há %3 livres.").arg(folder, needed, free);
}

// A backup stopped on request, whatever became of its job: the new file is not kept.
inline QString BackupStoppedText(const QString& earlier, bool earlierExists)
{
    // Left without punctuation so that either branch can close it: with a semicolon and the
    // earlier backup's path, or with a plain full stop.
    const QString stopped = QStringLiteral("\r\nBackup interrompido a pedido: o novo backup foi removido");
    return earlierExists ? stopped + QStringLiteral("; o backup anterior %1 foi mantido como estava.").arg(earlier)
                         : stopped + QStringLiteral(".");
}

// A stop that finds a restore past its input, building its indexes: told at once, for
// the wait may be long.
inline const QString kStopWaitsForRestore =
    QStringLiteral("Interrupção pedida: o servidor já leu todo o backup e cria os índices, o que ele não deixa "
                   "interromper; a restauração será desfeita assim que ele terminar.");
// The same on Firebird 2.5, which lets no part of a restore be ended.
inline const QString kStopWaitsForOldRestore =
    QStringLiteral("Interrupção pedida: o Firebird 2.5 não deixa interromper uma restauração; ela será desfeita "
                   "assim que ele terminar.");

// A job that ended before a stop could reach it: what it made is undone all the same.
inline const QString kStoppedAfterJob =
    QStringLiteral("Procedimento interrompido a pedido: o que o servidor terminou foi descartado.");

// A verification stopped on request says nothing of the backup.
inline const QString kVerificationStopped =
    QStringLiteral("\r\nVerificação interrompida a pedido: nada foi registrado sobre o backup.");

// A reindex stopped on request, once the database is as it was.
inline const QString kReindexStoppedNote =
    QStringLiteral("\r\nO banco de dados ficou como estava e o backup temporário foi removido.");

// What the unattended command's additions to a backup tell.
inline QString GenerationNotKeptText(const QString& backup, const QString& reason, const QString& kept)
{
    // The new backup waits in `kept` because the earlier one could not be moved aside under its
    // dated name; the message names both so the user can sort them out.
    return QStringLiteral("Não foi possível guardar o backup anterior %1 com a data: %2\r\nO novo backup foi "
                          "mantido em %3")
        .arg(backup, reason, kept);
}
inline QString GenerationNotRemovedText(const QString& reason)
{
    // A warning about tidying up only: it opens by saying that the new backup was made.
    return QStringLiteral("O backup foi gerado, mas não foi possível remover um backup antigo: %1").arg(reason);
}

// The password settings' notices; none ever holds a password.
inline QString NoPasswordText(const QString& account, const QString& file)
{
    // For a password file that exists but has no entry for the account; NoPasswordFileText covers
    // a file that does not exist.
    return QStringLiteral("Não há senha para a conta %1 no arquivo de senhas %2.").arg(account, file);
}
inline QString NoPasswordFileText(const QString& account, const QString& file)
{
    return QStringLiteral("Não há senha para a conta %1: o arquivo de senhas %2 não existe.").arg(account, file);
}
inline QString UnreadablePasswordFileText(const QString& file, const QString& reason, const QString& account)
{
    // The numbers follow the order file, reason, account, which differs from NoPasswordText, where
    // the account comes first. All are QString, so a swap would compile.
    return QStringLiteral("Não foi possível ler o arquivo de senhas %1 (%2); a conta %3 fica sem senha.")
        .arg(file, reason, account);
}
inline QString SetPasswordHint(const char* tool, const QString& account)
{
    // Opens with a break to follow one of the notices above, a plain "\n" where most texts here
    // use "\r\n". `tool` is read as Latin-1, so a UTF-8 name with accents would come out garbled.
    return QStringLiteral("\nDefina-a com: %1 definir %2").arg(QLatin1StringView(tool), account);
}
// A password file that others may reach: `consequence` says what was done about it.
inline QString OpenToOthersText(const QString& file, const QString& consequence)
{
    // `consequence` lands between a semicolon and a full stop, so it must be a lower-case clause
    // without an ending, as NotReadConsequence and kNothingChangedConsequence are. %1 fills both
    // the sentence and the chmod command.
    return QStringLiteral("O arquivo de senhas %1 pode ser acessado por outros usuários; %2.\nRestrinja o acesso ao "
                          "dono com: chmod 600 %1")
        .arg(file, consequence);
}
inline QString NotReadConsequence(const QString& account)
{
    return QStringLiteral("por isso não foi lido, e a conta %1 fica sem senha").arg(account);
}
// Why a change of the password file was refused.
inline const QString kNothingChangedConsequence = QStringLiteral("nada foi alterado");
// The counterpart of UnreadablePasswordFileText for a change: it reports that the change was given
// up rather than an account left without its password.
inline QString UnreadableForChangeText(const QString& file, const QString& reason)
{
    return QStringLiteral("Não foi possível ler o arquivo de senhas %1 (%2); nada foi alterado.").arg(file, reason);
}
inline QString NoPasswordToRemoveText(const QString& account, const QString& file)
{
    return QStringLiteral("Não há senha para a conta %1 em %2.").arg(account, file);
}
inline const QString kNoPasswordGiven = QStringLiteral("Nenhuma senha informada; nada foi alterado.");
inline QString PasswordFileNotWrittenText(const QString& reason)
{
    return QStringLiteral("Não foi possível gravar o arquivo de senhas: %1").arg(reason);
}

// After the server's words when no server answered on the port, or it refused the login.
inline QString ServerUnreachableHint(int port)
{
    return QStringLiteral("\r\nNenhum servidor Firebird respondeu em localhost na porta %1. Confira se o servidor "
                          "está rodando e em que porta ele escuta (RemoteServicePort no firebird.conf).")
        .arg(port);
}
inline QString LoginRefusedHint(const char* tool, const QString& account, const QString& file)
{
    return QStringLiteral("\r\nO servidor recusou a conta %2 com a senha do arquivo de senhas %3. Defina a senha "
                          "certa com: %1 definir %2")
        .arg(QLatin1StringView(tool), account, file);
}

// Why no procedure runs on a name its folder cannot settle.
inline QString NamesDifferOnlyByCaseText(const QString& folder, const QStringList& names)
{
    // Can arise where the file system tells case apart, with BANCO.FDB and banco.fdb side by side.
    // The names are listed so the user can decide, since picking one could overwrite the wrong
    // file.
    return QStringLiteral("A pasta %1 tem arquivos cujos nomes diferem só por maiúsculas e minúsculas: %2. Não é "
                          "possível saber qual deles usar; renomeie ou mova os que não forem deste sistema. Nada foi "
                          "alterado.")
        .arg(folder, names.join(QStringLiteral(", ")));
}
inline QString FolderUnreadableText(const QString& folder, const QString& reason)
{
    // An unreadable folder is refused like an ambiguous one: without its listing, the spelling in
    // use cannot be known. It must be raised before anything is changed.
    return QStringLiteral("Não foi possível ler a pasta %1: %2. Sem ler a pasta não é possível saber qual arquivo "
                          "usar; nada foi alterado.")
        .arg(folder, reason);
}

// Why a run could not have its database to itself.
inline QString LockNotOpenedText(const QString& lockFile, const QString& reason)
{
    // The first of three lock failures: the lock file did not open, the locking itself failed, or
    // another run holds it. Only the last asks the user to try later.
    return QStringLiteral("Não foi possível abrir o arquivo de trava %1: %2").arg(lockFile, reason);
}
inline QString LockFailedText(const QString& lockFile, const QString& reason)
{
    return QStringLiteral("Não foi possível travar %1: %2").arg(lockFile, reason);
}
inline QString LockHeldText(const QString& database, const QString& lockFile)
{
    return QStringLiteral("Outra execução está trabalhando com o banco de dados %1 (trava %2); tente mais tarde.")
        .arg(database, lockFile);
}

// A run that died (a SIGKILL, a power cut), as the next run or the monitoring finds it.
// "Uma restauração de 17/12/2026 08:30 (processo 1234) foi interrompida": the first half
// of each sentence, for the procedure the record names.
inline QString DateTimeText(const QDateTime& when) { return when.toLocalTime().toString(u"dd/MM/yyyy HH:mm"); }
inline const QString kBackupInterrupted = QStringLiteral("Um backup de %1 (processo %2) foi interrompido");
inline const QString kRestoreInterrupted = QStringLiteral("Uma restauração de %1 (processo %2) foi interrompida");
inline const QString kReindexInterrupted = QStringLiteral("Uma reindexação de %1 (processo %2) foi interrompida");
inline const QString kVerifyInterrupted = QStringLiteral("Uma verificação de %1 (processo %2) foi interrompida");
inline const QString kRecoverInterrupted = QStringLiteral("Uma recuperação de %1 (processo %2) foi interrompida");
inline const QString kRescueInterrupted = QStringLiteral("Um resgate de %1 (processo %2) foi interrompido");
inline const QString kUnknownInterrupted = QStringLiteral("Uma execução de %1 (processo %2) foi interrompida");
inline QString InterruptedText(const QString& pattern, const QDateTime& started, qint64 process)
{
    return pattern.arg(DateTimeText(started)).arg(process);
}
inline QString PutBackAfterInterruptionText(const QString& database, const QString& kept)
{
    return QStringLiteral("; o banco de dados %1 foi devolvido como estava antes dela (da cópia guardada em %2).")
        .arg(database, kept);
}
inline QString StillRefusedText(const QString& reason)
{
    return QStringLiteral(" O servidor ainda recusa o banco de dados (talvez ainda termine a restauração "
                          "interrompida, e o aceite depois dela): %1")
        .arg(reason);
}
inline QString StoodAfterInterruptionText(const QString& database, const QString& kept)
{
    return QStringLiteral("; o servidor a terminou sozinho, e o banco de dados %1 foi conferido (disponível, índices "
                          "ativos) e ficou como ela o deixou. O banco de dados anterior a ela, guardado em %2, foi "
                          "removido, como depois de toda restauração completa.")
        .arg(database, kept);
}
inline QString NewDatabaseStoodText(const QString& database)
{
    return QStringLiteral("; o banco de dados %1 que ela criou foi conferido (disponível, índices ativos) e ficou.")
        .arg(database);
}
inline QString PartialDatabaseRemovedAfterInterruptionText(const QString& database)
{
    return QStringLiteral("; o banco de dados incompleto %1 que ela deixou foi removido.").arg(database);
}
inline QString DatabaseCheckedAfterInterruptionText(const QString& database, bool usable)
{
    return usable ? QStringLiteral("; o banco de dados %1 foi conferido e está utilizável.").arg(database)
                  : QStringLiteral("; o banco de dados %1 não está utilizável, e não há cópia dele para devolver.")
                        .arg(database);
}
inline const QString kNothingLeftText = QStringLiteral("; não ficou nada por corrigir.");
inline const QString kLeftNothingChangedText = QStringLiteral("; o banco de dados não chegou a ser alterado.");
inline QString LeftoversRemovedText(const QStringList& files)
{
    return QStringLiteral("\r\nArquivos deixados pela execução interrompida, removidos: %1.")
        .arg(files.join(QStringLiteral(", ")));
}
inline QString ServerStillWorkingText(const QString& database)
{
    return QStringLiteral("O servidor ainda trabalha no banco de dados %1, que uma execução interrompida deixou; "
                          "aguardando que ele termine para conferi-lo.")
        .arg(database);
}
inline QString NotJudgedText(const QString& interrupted, const QString& database, const QString& reason)
{
    return QStringLiteral("%1, e o banco de dados %2 ainda não pôde ser conferido: %3\r\nNada foi alterado; a próxima "
                          "execução com o servidor disponível vai conferi-lo.")
        .arg(interrupted, database, reason);
}
inline QString InterruptedRunNeedsPortText(const QString& interrupted)
{
    return QStringLiteral("%1. Informe a porta do Firebird: o banco de dados será conferido quando um procedimento "
                          "começar.")
        .arg(interrupted);
}
inline const QString kRepairWaitStopped = QStringLiteral("a espera pelo servidor foi interrompida a pedido");
// The server's backup lock that a dead rescue took on the database for its copy.
inline QString BackupLockEndedText(const QString& database)
{
    return QStringLiteral("; o banco de dados %1 tinha ficado sob ALTER DATABASE BEGIN BACKUP, pedido por ela para "
                          "copiá-lo, e foi liberado agora (END BACKUP)")
        .arg(database);
}
inline QString BackupLockNotEndedText(const QString& interrupted, const QString& database, const QString& reason)
{
    return QStringLiteral("%1; o banco de dados %2 ficou sob ALTER DATABASE BEGIN BACKUP, pedido por ela para copiá-lo, "
                          "e não foi possível liberá-lo (%3). Enquanto ele estiver assim, o servidor grava as "
                          "alterações dos usuários num arquivo .delta ao lado dele; libere-o com ALTER DATABASE END "
                          "BACKUP, ou execute de novo um procedimento sobre ele.")
        .arg(interrupted, database, reason);
}
inline QString NotPutBackAfterInterruptionText(const QString& interrupted, const QString& database,
                                               const QString& reason, const QString& kept)
{
    return QStringLiteral("%1; o banco de dados %2 não está utilizável, e não foi possível devolver o anterior (%3), "
                          "que continua em %4.")
        .arg(interrupted, database, reason, kept);
}
inline QString InterruptedRunPendingText(const QString& interrupted, const QString& database, const QString& kept,
                                         bool replacing)
{
    if (!replacing)
        return QStringLiteral("%1; a próxima execução sobre %2 vai remover os arquivos temporários que ficaram")
            .arg(interrupted, database);
    return kept.isEmpty()
               ? QStringLiteral("%1 e deixou o banco de dados %2 por conferir; a próxima execução vai conferi-lo e "
                                "removê-lo se ele não estiver utilizável")
                     .arg(interrupted, database)
               : QStringLiteral("%1 e deixou o banco de dados %2 por conferir; a próxima execução vai conferi-lo e, "
                                "se ele não estiver utilizável, devolver o anterior, guardado em %3")
                     .arg(interrupted, database, kept);
}
// After the pending text of a dead rescue that left the database under its backup lock.
inline QString BackupLockPendingText(const QString& database)
{
    return QStringLiteral("; o banco de dados %1 ficou sob ALTER DATABASE BEGIN BACKUP, e a próxima execução vai "
                          "liberá-lo (END BACKUP)")
        .arg(database);
}

// The record of a run beside its database (files/RunRecord.h) that cannot be used.
inline QString RunRecordNameText(const QString& name)
{
    // This text and the next two are reasons, in lower case and without a full stop, to fit the
    // parentheses of RunRecordUnreadableText.
    return QStringLiteral("o nome %1 não é de um arquivo da pasta do banco de dados").arg(name);
}
inline QString RunRecordLineText(const QString& line) { return QStringLiteral("linha inválida: %1").arg(line); }
inline const QString kRunRecordIncompleteText = QStringLiteral("faltam o procedimento, o início ou o banco de dados");
inline QString RunRecordUnreadableText(const QString& path, const QString& reason)
{
    // Sends the user to the folder's files before the record is removed, because the record is
    // what tells a later run that something was left unfinished.
    return QStringLiteral("O registro de execução %1 não pode ser lido (%2). Nada foi alterado; confira os arquivos da "
                          "pasta antes de removê-lo.")
        .arg(path, reason);
}
inline QString RunRecordNotWrittenText(const QString& path, const QString& reason)
{
    // Says nothing was altered, so the record has to be written before the procedure's first
    // change.
    return QStringLiteral("Não foi possível gravar o registro de execução %1: %2\r\nNada foi alterado.")
        .arg(path, reason);
}

// What a front end prints when a stop signal ended a procedure, for `program`: the
// report on lines of its own.
inline QString StoppedBySignalText(const QString& program, const QString& report)
{
    return QStringLiteral("%1: encerrado por sinal.\r\n%2").arg(program, report);
}

// How far a running procedure is, as both front ends show it: "estimando…" before the
// first estimate, then "42 %" and, with the time left, "42 % — faltam 3 min".
// The whole percent, rounded down: 100 only once the procedure is done.
inline int WholePercent(double fraction) { return std::clamp(int(std::floor(fraction * 100)), 0, 100); }
// Seconds under a minute; then minutes, rounded up, and hours with their minutes.
inline QString TimeLeftText(qint64 seconds)
{
    // The verb agrees with the number: 1 gives "falta 1 s", while 0 and 45 give "faltam 0 s" and
    // "faltam 45 s".
    if (seconds < 60) return (seconds == 1 ? QStringLiteral("falta %1 s") : QStringLiteral("faltam %1 s")).arg(seconds);
    // Adding 59 before the whole division rounds up: 60 gives 119 / 60 = 1, and 61 gives 120 / 60
    // = 2.
    const qint64 minutes = (seconds + 59) / 60;
    // Reached only by exactly 60 seconds: fewer have returned above and 61 already counts as 2
    // minutes.
    if (minutes == 1) return QStringLiteral("falta 1 min");
    // Covers up to 3540 seconds, 59 minutes; 3541 rounds up to 60 and takes the hour form as "1 h
    // 00 min".
    if (minutes < 60) return QStringLiteral("faltam %1 min").arg(minutes);
    // The minutes are padded to two digits: 3900 seconds are 65 minutes, shown as "faltam 1 h 05
    // min".
    return QStringLiteral("faltam %1 h %2 min").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}
inline QString ProgressText(std::optional<double> fraction, std::optional<qint64> secondsLeft)
{
    // Without a fraction the time left is ignored, even if given.
    if (!fraction) return QStringLiteral("estimando…");
    // The second percent sign has no digit after it, so arg leaves it in the text: a fraction of
    // 0.429 becomes "42 %".
    const QString percent = QStringLiteral("%1 %").arg(WholePercent(*fraction));
    // Tests whether a time is present, not whether it is above zero: 0 seconds still shows "faltam
    // 0 s".
    return secondsLeft ? percent + QStringLiteral(" — ") + TimeLeftText(*secondsLeft) : percent;
}

// The reasons of file work that failed.
inline QString AlreadyExistsText(const QString& path) { return QStringLiteral("%1 já existe").arg(path); }
// A bare reason in lower case, to be placed after a colon.
inline const QString kNotARegularFile = QStringLiteral("não é um arquivo comum");

// The copies of a backup off the database's disk (copies/).
// A failure and its reason: "Não foi possível ler X: motivo".
inline QString Because(const QString& failure, const QString& reason)
{
    return reason.isEmpty() ? failure + u'.' : failure + QStringLiteral(": ") + reason;
}
inline const QString kNotReadableText = QStringLiteral("sem permissão de leitura");
inline QString DestinationFolderMissingText(const QString& folder)
{
    return QStringLiteral(
               "A pasta de destino das cópias %1 não existe ou não é uma pasta (o disco ou o compartilhamento "
               "está montado?).")
        .arg(folder);
}
inline QString DestinationNotListedText(const QString& where)
{
    return QStringLiteral("Não foi possível listar as cópias em %1").arg(where);
}
inline QString CopyNotWrittenText(const QString& where)
{
    return QStringLiteral("Não foi possível gravar %1").arg(where);
}
// After a copy the folder refused: what keeps this program's account from writing there.
inline QString FolderNotWritableHint(const QString& account, const QString& folder)
{
    return QStringLiteral("\r\nA conta %1, que executa o programa (no backup noturno, firebird), precisa de "
                          "permissão de escrita na pasta %2: dê a ela essa permissão (dono ou grupo da pasta, ou, num "
                          "compartilhamento montado, as opções uid= e gid= da montagem).")
        .arg(account, folder);
}
inline QString ReadOnlyFolderHint(const QString& folder)
{
    return QStringLiteral("\r\nA pasta %1 está num sistema de arquivos montado somente para leitura: monte-o para "
                          "leitura e escrita.")
        .arg(folder);
}
inline QString CopyNotFetchedText(const QString& where)
{
    return QStringLiteral("Não foi possível trazer %1").arg(where);
}
inline QString FileNotReadText(const QString& where) { return QStringLiteral("Não foi possível ler %1").arg(where); }
inline QString CopyNotRenamedText(const QString& from, const QString& to)
{
    return QStringLiteral("Não foi possível renomear %1 para %2").arg(from, to);
}
inline QString CopyNotRemovedText(const QString& where)
{
    return QStringLiteral("Não foi possível remover %1").arg(where);
}
inline const QString kRcloneMissingText =
    QStringLiteral("O programa rclone não está instalado; instale-o com: apt install rclone");
inline const QString kRcloneConfigurationText = QStringLiteral("Não foi possível ler a configuração do rclone");
inline QString UnknownRemoteText(const QString& remote)
{
    return QStringLiteral("A configuração do rclone não tem o remoto \"%1\"; crie-o com: rclone config").arg(remote);
}
inline QString RcloneNotStartedText(const QString& program)
{
    return QStringLiteral("Não foi possível executar %1").arg(program);
}
inline const QString kRcloneCrashedText = QStringLiteral("o rclone terminou de forma anormal");
inline QString RcloneExitText(int code) { return QStringLiteral("o rclone terminou com o código %1").arg(code); }
inline const QString kNoHashText = QStringLiteral("o destino não deu a soma MD5");
inline const QString kCopyStoppedText = QStringLiteral("Cópia interrompida a pedido.");
inline QString SameDiskText(const QString& destination, const QString& backup)
{
    return QStringLiteral("O destino das cópias %1 está no mesmo disco que o backup %2: a cópia não sobreviveria ao "
                          "disco (o disco de destino está montado?).")
        .arg(destination, backup);
}
inline QString CopyMismatchText(const QString& where, const QString& expected, const QString& found)
{
    return QStringLiteral("A cópia %1 não confere com o backup: MD5 %2 esperado, %3 lido.").arg(where, expected, found);
}
inline QString ChecksumNotKeptText(const QString& where)
{
    return QStringLiteral("O arquivo de soma %1 não foi gravado como devia.").arg(where);
}
inline QString OldCopyNotRemovedText(const QString& copy, const QString& reason)
{
    return QStringLiteral("A cópia %1 foi feita e conferida, mas não foi possível remover uma cópia antiga: %2")
        .arg(copy, reason);
}
inline QString NoGoodCopyText(const QString& destination, const QString& backup)
{
    return QStringLiteral("Não há em %1 nenhuma cópia de %2 com seu arquivo de soma.").arg(destination, backup);
}
inline QString NoCopyOfDateText(const QString& destination, const QString& date, const QStringList& dates)
{
    return QStringLiteral("Não há em %1 cópia de %2; as cópias que há são de: %3")
        .arg(destination, date, dates.join(QStringLiteral(", ")));
}
inline QString BadChecksumFileText(const QString& where)
{
    return QStringLiteral("O arquivo de soma %1 não está no formato esperado; a cópia não pode ser conferida.")
        .arg(where);
}
// What a destination as typed cannot be.
inline QString OnTheFlyRemoteText(const QString& text)
{
    return QStringLiteral("Destino %1 recusado: use um remoto com nome da configuração do rclone (rclone config), "
                          "nunca uma conexão descrita na linha de comando, que exporia suas senhas.")
        .arg(text);
}
inline QString BadRemoteNameText(const QString& text)
{
    return QStringLiteral("Destino %1 inválido: dê uma pasta (/mnt/nas/backups) ou remoto:pasta de um remoto da "
                          "configuração do rclone.")
        .arg(text);
}
// The backup's lines about its copy, and the copy's failure.
inline QString CopySendingLine(const QString& backup, const QString& destination)
{
    return QStringLiteral("Copiando o backup %1 para %2...").arg(backup, destination);
}
inline QString CopyCheckedLine(const QString& copy, const QString& hash)
{
    return QStringLiteral("Cópia conferida: %1 (MD5 %2)").arg(copy, hash);
}
inline QString BackupCopyFailedText(const QString& reason, const QString& backup)
{
    return QStringLiteral("A cópia do backup falhou: %1\r\n\r\nO backup local %2 foi gerado com sucesso e foi mantido; "
                          "as cópias anteriores no destino não foram alteradas.")
        .arg(reason, backup);
}
// Bringing a copy back.
inline const QString kRecoverBanner = QStringLiteral("--------RECUPERANDO CÓPIA DO BACKUP--------");
inline const QString kRecoverSuccess = QStringLiteral("Cópia recuperada e restaurada com sucesso!");
inline const QString kRecoverErrorHeading = QStringLiteral("Erro ao Recuperar Cópia");
inline const QString kRecoverStoppedHeading = QStringLiteral("Recuperação interrompida");
inline QString FetchingLine(const QString& copy, const QString& local)
{
    return QStringLiteral("Trazendo a cópia %1 para %2...").arg(copy, local);
}
// A damaged newest copy, and the older one fetched in its place.
inline QString DamagedCopyLine(const QString& reason, const QString& older)
{
    return QStringLiteral("%1 Ela não será restaurada; trazendo no lugar dela a cópia anterior %2.").arg(reason, older);
}
// After the last of `tried` copies turned out damaged too.
inline QString NoCopyLeftText(qsizetype tried)
{
    return tried > 1 ? QStringLiteral("\r\nNenhuma das %1 cópias confere com seu arquivo de soma.").arg(tried)
                     : QString();
}
inline QString FetchedLine(const QString& local, const QString& hash)
{
    return QStringLiteral("Cópia conferida com seu arquivo de soma: %1 (MD5 %2)").arg(local, hash);
}
inline QString LocalCopyDiffersText(const QString& local)
{
    return QStringLiteral("Já existe %1, diferente da cópia; mova-o para outra pasta e tente de novo. Nada foi "
                          "alterado.")
        .arg(local);
}
inline QString RecoveredBackupKeptText(const QString& local)
{
    return QStringLiteral("\r\n\r\nA cópia trazida foi mantida em %1").arg(local);
}

// The rescue of a backup that does not restore as it is, into a new database beside it.
inline const QString kRescueBanner = QStringLiteral("----------RESGATANDO O BACKUP----------");
inline const QString kRescueSuccess = QStringLiteral("Backup resgatado em um novo banco de dados!");
inline const QString kRescueErrorHeading = QStringLiteral("Erro ao Resgatar Backup");
inline QString RescueLine(const QString& backup, const QString& rescued)
{
    return QStringLiteral("O backup %1 é restaurado com todos os índices inativos no novo banco %2; o backup e o "
                          "banco de dados em uso não são alterados.")
        .arg(backup, rescued);
}
inline const QString kRescueWithoutValidityLine =
    QStringLiteral("O servidor recusou dados do backup: a restauração é refeita sem as verificações de validade, "
                   "uma tabela por vez.");
inline QString ActivatingIndexLine(const QString& index) { return QStringLiteral("Ativando o índice %1").arg(index); }
inline QString RescuedNote(const QString& rescued, const QString& report)
{
    return QStringLiteral("\r\rBanco resgatado: %1\r\rRelatório: %2").arg(rescued, report);
}
inline QString RescueReportNotWrittenText(const QString& report, const QString& reason)
{
    return QStringLiteral("Não foi possível gravar o relatório do resgate %1: %2").arg(report, reason);
}
// After a restore that failed for the backup's own data: the command that still gets it out.
inline QString RescueHintText(const QString& backup, const QString& port)
{
    return QStringLiteral("\r\n\r\nOs dados desse backup ainda podem ser tirados para um banco novo, sem alterar o "
                          "backup nem o banco em uso: ") +
           RescueCommandText(backup, port);
}
// The window's offer after such a failure.
inline QString RescueQuestion(const QString& backup)
{
    return QStringLiteral("Deseja resgatar os dados do backup %1 para um banco de dados novo, ao lado dele? O backup e "
                          "o banco em uso não serão alterados.")
        .arg(backup);
}
// The window's offer after a backup or a reindex that failed for the database's damage.
inline QString DamagedRescueQuestion(const QString& database)
{
    return QStringLiteral("Deseja resgatar os dados do banco danificado %1 para um banco de dados novo, ao lado dele? "
                          "O banco danificado não será alterado.")
        .arg(database);
}
// A unique index of no constraint, as the report names what it no longer enforces.
inline QString RescueUniqueIndexText(const QString& index)
{
    return QStringLiteral("a unicidade do índice único %1").arg(index);
}
// What the rescue found, for the output and the report file beside the new database.
struct RescueIndexFailure {
    QString index;
    QString table;
    QString constraint; // "UNIQUE DUPS_U", empty for a plain index
    QString reason;     // the server's words, with the key it gave
    QString statement;  // what activates it once the data is fixed
};
struct RescueTableRows {
    QString table;
    qint64 rescued = 0;
    std::optional<qint64> inBackup; // where it could be counted: in the backup, or in the damaged database
};
// What the rescue of a damaged database adds: the database, and the summaries of the full
// validation and of the mend of its copy, in the server's words.
struct RescueDamage {
    QString database;
    QStringList validation;
    QStringList mended;
    bool rowsCounted = false; // whether the damaged database's rows could be counted at all
};
inline QString RescueDamageText(const RescueDamage& damage)
{
    const QString br = QStringLiteral("\r\n");
    QString text = br + QStringLiteral("Danos que a validação completa encontrou na cópia do banco danificado:") + br;
    if (damage.validation.isEmpty()) text += QStringLiteral("- nenhum contado pelo servidor.") + br;
    for (const QString& line : damage.validation) text += QStringLiteral("- ") + line + br;
    text += br +
            QStringLiteral("O conserto (mend) da cópia descartou as páginas e os registros que o servidor não "
                           "conseguiu ler; ele contou:") +
            br;
    if (damage.mended.isEmpty()) text += QStringLiteral("- nada.") + br;
    for (const QString& line : damage.mended) text += QStringLiteral("- ") + line + br;
    if (!damage.rowsCounted)
        text += br +
                QStringLiteral("Os registros do banco danificado não puderam ser contados: o servidor não "
                               "consegue ler as suas tabelas.") +
                br;
    return text;
}
inline QString RescueReportText(const QString& backup, const QString& rescued, int activated,
                                const QList<RescueIndexFailure>& failures, const QStringList& refusedData,
                                const QList<RescueTableRows>& rows, const RescueDamage* damage = nullptr)
{
    const QString br = QStringLiteral("\r\n");
    QString text = (damage ? QStringLiteral("RESGATE DO BANCO DANIFICADO %1").arg(damage->database)
                           : QStringLiteral("RESGATE DO BACKUP %1").arg(backup)) +
                   br + QStringLiteral("Banco de dados resgatado: %1").arg(rescued) + br;
    if (damage) text += RescueDamageText(*damage);
    text += br + QStringLiteral("Índices ativados: %1 de %2.").arg(activated).arg(activated + failures.size()) + br;
    if (!failures.isEmpty()) {
        text += br + QStringLiteral("Índices que não puderam ser ativados:") + br;
        for (const RescueIndexFailure& failure : failures) {
            text += QStringLiteral("- %1 (tabela %2)").arg(failure.index, failure.table) + br;
            QString reason = failure.reason;
            reason.replace(br, QStringLiteral(" / ")).replace(u'\n', QStringLiteral(" / "));
            text += QStringLiteral("  O servidor informou: ") + reason + br;
        }
    }
    text += br + QStringLiteral("Restrições não garantidas no banco resgatado:") + br;
    bool none = true;
    for (const RescueIndexFailure& failure : failures)
        if (!failure.constraint.isEmpty()) {
            text += QStringLiteral("- %1 (tabela %2): o índice %3 está inativo.")
                        .arg(failure.constraint, failure.table, failure.index) +
                    br;
            none = false;
        }
    if (!refusedData.isEmpty()) {
        text += QStringLiteral("- As verificações de validade do backup (NOT NULL e CHECK das colunas e dos domínios) "
                               "não foram restauradas, porque o servidor recusou estes dados:") +
                br;
        for (const QString& said : refusedData)
            for (const QString& line : QString(said).replace(br, QStringLiteral("\n")).split(u'\n', Qt::SkipEmptyParts))
                text += QStringLiteral("  ") + line + br;
        none = false;
    }
    if (none) text += QStringLiteral("- nenhuma.") + br;
    text += br +
            (damage ? QStringLiteral("Registros por tabela (no banco resgatado / no banco danificado):")
                    : QStringLiteral("Registros por tabela (no banco resgatado / no backup):")) +
            br;
    for (const RescueTableRows& row : rows)
        text += QStringLiteral("- %1: %2 / %3")
                    .arg(row.table)
                    .arg(row.rescued)
                    .arg(row.inBackup ? QString::number(*row.inBackup) : QStringLiteral("não contado")) +
                (row.inBackup && *row.inBackup != row.rescued ? QStringLiteral(" (DIFERENTE)") : QString()) + br;
    text += br + QStringLiteral("O que fazer agora:") + br;
    if (failures.isEmpty() && refusedData.isEmpty() && !damage)
        return text + QStringLiteral("- O banco resgatado está completo: faça um backup dele e use-o com restaurar.") +
               br;
    int step = 1;
    if (!failures.isEmpty()) {
        text += QStringLiteral("%1. Corrija no banco resgatado as chaves duplicadas ou sem correspondência que o "
                               "servidor mostrou acima.")
                    .arg(step++) +
                br;
        text += QStringLiteral("%1. Ative cada índice com o comando mostrado, um de cada vez:").arg(step++) + br;
        for (const RescueIndexFailure& failure : failures)
            text += QStringLiteral("   ") + failure.statement + u';' + br;
    }
    if (damage)
        text += QStringLiteral("%1. Compare os registros acima: o que o conserto descartou não está no banco "
                               "resgatado e só volta de um backup anterior ao dano.")
                    .arg(step++) +
                br;
    if (!refusedData.isEmpty())
        text += QStringLiteral("%1. Corrija os dados recusados acima e recrie as restrições de validade que faltam.")
                    .arg(step++) +
                br;
    return text +
           QStringLiteral("%1. Faça um backup do banco resgatado e use-o com restaurar no lugar do banco em "
                          "uso, ou coloque o banco resgatado no lugar dele e use reindexar.")
               .arg(step) +
           br;
}
// The rescue of a damaged database: a copy of it mended, backed up, and rescued as a backup.
inline QString DamagedRescueDirectCopyLine(const QString& database, const QString& copy)
{
    return QStringLiteral("O banco danificado %1 é copiado para %2, com nenhuma conexão aberta nele; o resgate "
                          "trabalha só na cópia, e o banco danificado não é alterado.")
        .arg(database, copy);
}
inline QString DamagedRescueLockedCopyLine(const QString& database, const QString& copy)
{
    return QStringLiteral("O banco danificado %1 está em uso: ele é copiado para %2 sob ALTER DATABASE BEGIN BACKUP, "
                          "e os usuários continuam trabalhando; o resgate trabalha só na cópia.")
        .arg(database, copy);
}
inline const QString kDamagedRescueValidateLine =
    QStringLiteral("Validação completa da cópia (o relatório fica no resgate):");
inline const QString kDamagedRescueMendLine =
    QStringLiteral("Conserto (mend) da cópia: o que o servidor não consegue ler é descartado.");
inline QString DamagedRescueBackupLine(const QString& backup)
{
    return QStringLiteral("Backup da cópia consertada, sem coleta de lixo, em %1").arg(backup);
}
inline QString HeaderNotFixedText(const QString& copy, const QString& reason)
{
    return QStringLiteral("Não foi possível tirar do cabeçalho da cópia %1 o estado de backup físico: %2")
        .arg(copy, reason);
}

// The server's online validation of a database, alone or before a backup.
inline const QString kValidateBanner = QStringLiteral("--------VALIDANDO BASE DE DADOS--------");
inline const QString kValidateSuccess = QStringLiteral("Base de dados validada: nenhum erro encontrado.");
inline const QString kValidateErrorHeading = QStringLiteral("Erro ao Validar Base de Dados");
inline const QString kValidateInterrupted = QStringLiteral("Uma validação de %1 (processo %2) foi interrompida");
inline const QString kValidationBeforeBackupHeading =
    QStringLiteral("--------VALIDANDO A BASE ANTES DO BACKUP--------");
inline QString NoOnlineValidationText(const QString& server, const QString& database)
{
    return QStringLiteral("O servidor Firebird %1 não tem validação online (ela existe a partir do Firebird 3.0): %2 "
                          "não foi validado, e nada foi alterado.")
        .arg(server, database);
}
// The errors of a validation, the first `shown` of them, and what to do.
inline QString ValidationErrorsText(const QString& database, const QStringList& errors, const QString& rescue)
{
    constexpr qsizetype kShown = 10;
    QString text = QStringLiteral("A validação encontrou %1 %2 em %3:")
                       .arg(errors.size())
                       .arg(errors.size() == 1 ? QStringLiteral("erro") : QStringLiteral("erros"), database);
    for (const QString& error : errors.mid(0, kShown)) text += QStringLiteral("\r\n  ") + error;
    if (errors.size() > kShown)
        text += QStringLiteral("\r\n  ... e mais %1 (veja a saída do servidor acima).").arg(errors.size() - kShown);
    return text +
           QStringLiteral("\r\nO banco está danificado. Para tirar os dados dele para um banco novo: %1").arg(rescue);
}
// A database the server could not even open to validate it.
inline QString UnopenableForValidationText(const QString& database, const QString& reason, const QString& rescue)
{
    return QStringLiteral("O servidor não conseguiu abrir %1 para validá-lo: o banco está danificado.\r\n%2\r\nPara "
                          "tirar os dados dele para um banco novo: %3")
        .arg(database, reason, rescue);
}
inline const QString kValidationStopped =
    QStringLiteral("\r\nValidação interrompida a pedido: nada foi registrado sobre o banco.");
// A backup after a validation that found errors: it still holds most of the data.
inline QString BackupAfterDamageText(const QString& found)
{
    return found + QStringLiteral("\r\nO backup é feito assim mesmo: o de um banco danificado ainda guarda a maior "
                                  "parte dos dados.");
}
inline const QString kBackupAfterDamageNote =
    QStringLiteral("\r\rAtenção: a validação antes do backup encontrou erros no banco (veja acima); o backup foi "
                   "feito assim mesmo.");
inline QString ValidationNotRecordedText(const QString& database, const QString& reason)
{
    return QStringLiteral("O resultado da validação não pôde ser guardado junto de %1 (%2): o comando estado não o "
                          "mostrará.")
        .arg(database, reason);
}
