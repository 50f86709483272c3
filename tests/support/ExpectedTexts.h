#pragma once

#include <QString>

// What the user must see, written out here independently of the program's own texts.
namespace expected {

inline const QString kPortNotice = QStringLiteral("Informe a porta do firebird!");
// A port that is no number from 1 to 65535, in the window's notice and the command's error.
inline QString BadPort(const QString& typed)
{
    return QStringLiteral("Porta inválida: '") + typed +
           QStringLiteral("'. Informe a porta em que o servidor Firebird escuta (RemoteServicePort no firebird.conf, "
                          "3050 por padrão), um número de 1 a 65535.");
}
inline const QString kPathNotice = QStringLiteral("Selecione o banco para realizar o procedimento!");
inline const QString kTypeNotice = QStringLiteral("Tipo de arquivo incompativel com o procedimento realizado");
inline const QString kChooseNotice =
    QStringLiteral("Selecione o banco de dados com o botão ao lado do caminho antes de começar.");
inline const QString kInvalidNotice = QStringLiteral("Banco selecionado invalido!");
// The lines of help after those two notices.
inline const QString kRecognisedNamesHelp = QStringLiteral(
    "Os nomes reconhecidos, sem a extensão e em maiúsculas ou minúsculas, são: KORV2…, KORVF…, FILESERVER, DUV, "
    "MEKDADOS, MEKARQUIVOS, BAV, BAV_FOTOS, VIQ, SECRETARIA, WALP, DBZOR, PUVBOLANTRE e KEB (um nome com … é "
    "qualquer um que comece assim, como KORV2021).");
inline const QString kFileTypesHelp =
    QStringLiteral("Os procedimentos backup, reindexar, recuperar, resgatar e validar pedem um banco de dados (.FDB); "
                   "restaurar, verificar e resgatar pedem um backup (.FBK).");
// Each notice with its help, its lines ending in `lineEnd`.
inline QString InvalidNoticeWithHelp(const QString& lineEnd) { return kInvalidNotice + lineEnd + kRecognisedNamesHelp; }
inline QString TypeNoticeWithHelp(const QString& lineEnd) { return kTypeNotice + lineEnd + kFileTypesHelp; }
inline const QString kCopyQuestion = QStringLiteral("Deseja realizar um copia do banco de dados original?");
inline const QString kBackupBanner = QStringLiteral("--------------GERANDO BACKUP--------------");
inline const QString kRestoreBanner = QStringLiteral("--------RESTAURANDO BASE DE DADOS--------");
inline const QString kReindexBanner = QStringLiteral("--------REINDEXANDO BASE DE DADOS--------");
inline const QString kBackupHeading = QStringLiteral("Erro ao Gerar Backup");
inline const QString kRestoreHeading = QStringLiteral("Erro ao Restaurar Backup");
inline const QString kReindexHeading = QStringLiteral("Erro ao Reindexar");
inline const QString kVerifyHeading = QStringLiteral("Erro ao Verificar Backup");
// A procedure a stop ended: its own heading, never an error's.
inline const QString kBackupStopped = QStringLiteral("Backup interrompido");
inline const QString kRestoreStopped = QStringLiteral("Restauração interrompida");
inline const QString kReindexStopped = QStringLiteral("Reindexação interrompida");
// What begins each failure that the service client reports.
inline const QString kErrorPrefix = QStringLiteral("[FireDAC][Phys][FB]");
// A job that the server ended without its closing line.
inline const QString kEndedEarly = QStringLiteral(
    "O servidor encerrou o trabalho antes do fim, sem a sua linha de conclusão: o backup pode estar incompleto ou "
    "danificado.");
// A restore that the server ended as done, but that left the database offline, and
// the index it could not activate.
inline const QString kLeftOffline = QStringLiteral("A restauração terminou, mas o banco de dados ficaria fora de "
                                                   "linha: os sistemas não conseguiriam se conectar a ele.");
inline QString InactiveIndicesLine(const QString& names)
{
    return QStringLiteral("Índices que não puderam ser ativados: ") + names;
}
inline const QString kClosingLine = QStringLiteral("----PROCEDIMENTO REALIZADO COM SUCESSO!----");
// Esc or the close box while a procedure works.
inline const QString kStopQuestion =
    QStringLiteral("Interromper o procedimento em andamento?\n\nO trabalho no servidor será encerrado e o que ele já "
                   "mudou será desfeito: o backup anterior e o banco de dados ficam como estavam.");
// A stopped job: ended on the server, or ended before the stop reached it and undone.
inline const QString kJobStopped = kErrorPrefix + QStringLiteral("O trabalho foi interrompido no servidor a pedido do "
                                                                 "usuário.");
inline const QString kStoppedAfterJob =
    QStringLiteral("Procedimento interrompido a pedido: o que o servidor terminou foi descartado.");
// A stop that finds a restore building its indexes, which the server lets nothing end.
inline const QString kStopWaitsForRestore =
    QStringLiteral("Interrupção pedida: o servidor já leu todo o backup e cria os índices, o que ele não deixa "
                   "interromper; a restauração será desfeita assim que ele terminar.");
// The same on Firebird 2.5, which lets no part of a restore be ended.
inline const QString kStopWaitsForOldRestore =
    QStringLiteral("Interrupção pedida: o Firebird 2.5 não deixa interromper uma restauração; ela será desfeita "
                   "assim que ele terminar.");
// What a stopped restore and a stopped backup leave.
inline QString DatabasePutBack(const QString& database)
{
    return QStringLiteral("\n\nO banco de dados %1 foi devolvido como estava antes da restauração.").arg(database);
}
inline QString BackupStopped(const QString& earlier)
{
    return QStringLiteral("\nBackup interrompido a pedido: o novo backup foi removido; o backup anterior %1 foi "
                          "mantido como estava.")
        .arg(earlier);
}

} // namespace expected
