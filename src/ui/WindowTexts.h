#pragma once

#include "run/ProcedureTable.h"

#include <QString>

// Every text of the window's own, in one place: its captions, its boxes' titles and
// buttons, the notices of its field check and the name that screen readers give the
// folder button, which shows only an icon, and the procedures' items. Everything the
// logic says is the logic's.

inline const QString kWindowTitle = QStringLiteral("Utilitario de Restore/Backup");
inline const QString kPortCaption = QStringLiteral("Porta do Firebird");
inline const QString kPathCaption = QStringLiteral("Caminho do Banco de Dados");
inline const QString kProcedureCaption = QStringLiteral("Procedimento");
// The procedures the window offers, side by side in this order; the verification is the
// command's only.
struct ProcedureItem {
    Procedure procedure;
    QString caption;
};
inline const ProcedureItem kProcedureItems[] = {
    {Procedure::Backup, QStringLiteral("Backup")},
    {Procedure::Restaurar, QStringLiteral("Restaurar")},
    {Procedure::Reindexar, QStringLiteral("Reindexar")},
};
inline const QString kSystemsCaption = QStringLiteral("Sistemas Diponíveis");
inline const QString kStartCaption = QStringLiteral("Começar");
inline const QString kExitCaption = QStringLiteral("Sair");
// The window's title while a procedure works, after its percentage.
inline QString ProgressTitle(int percent, const QString& title)
{
    return QStringLiteral("%1 % - %2").arg(QString::number(percent), title);
}
inline const QString kSelectDatabaseName = QStringLiteral("Selecionar o banco de dados");

inline const QString kFileFilter = QStringLiteral("Firebird (*.FDB *FBK)");

inline const QString kInformationTitle = QStringLiteral("Informação");
inline const QString kErrorTitle = QStringLiteral("Erro");
inline const QString kConfirmationTitle = QStringLiteral("Confirmar");
inline const QString kOkButton = QStringLiteral("OK");
inline const QString kYesButton = QStringLiteral("&Sim");
inline const QString kNoButton = QStringLiteral("&Não");

inline const QString kUnexpectedError = QStringLiteral("Erro inesperado.");
inline const QString kPortNotice = QStringLiteral("Informe a porta do firebird!");
inline const QString kPathNotice = QStringLiteral("Selecione o banco para realizar o procedimento!");

// Esc or the close box while a procedure works.
inline const QString kStopQuestion =
    QStringLiteral("Interromper o procedimento em andamento?\r\rO trabalho no servidor será encerrado e o que ele "
                   "já mudou será desfeito: o backup anterior e o banco de dados ficam como estavam.");

// The program's name in what it prints when a stop signal ends a procedure.
inline const QString kProgramName = QStringLiteral("utilitario-backup");
