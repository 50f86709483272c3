#pragma once

#include <QString>

// What the service client tells the user when a call fails. Every such text begins
// with the failure prefix.
inline const QString kFailurePrefix = QStringLiteral("[FireDAC][Phys][FB]");

inline QString BlockTooLongText(qsizetype size)
{
    return kFailurePrefix + QStringLiteral("Bloco de parâmetros do serviço longo demais (%1 bytes)").arg(size);
}

inline QString MalformedAnswerText(qsizetype bufferSize)
{
    return kFailurePrefix + QStringLiteral("Resposta inválida do servidor: o tamanho informado ultrapassa o buffer "
                                           "de %1 bytes")
                                .arg(bufferSize);
}

// A verbose job whose output ended without the server's closing line of that job.
inline QString JobEndedEarlyText(const QString& lastLine)
{
    return kFailurePrefix +
           QStringLiteral("O servidor encerrou o trabalho antes do fim, sem a sua linha de conclusão: o backup pode "
                          "estar incompleto ou danificado.\r\nÚltima linha recebida: %1")
               .arg(lastLine.isEmpty() ? QStringLiteral("(nenhuma)") : lastLine);
}

// A job ended on the server because a stop was asked for.
inline QString JobStoppedText()
{
    return kFailurePrefix + QStringLiteral("O trabalho foi interrompido no servidor a pedido do usuário.");
}
