/*
 * Turns an errno code into text for the user, first from a fixed Portuguese table and otherwise
 * from Qt's system message.
 */
#include "texts/ErrnoText.h"

#include <cerrno>
#include <utility>

// Reads errno at the moment of the call, so call it straight after the failure: another library
// call in between may overwrite the code.
QString ErrnoText() { return ErrnoText(errno); }

QString ErrnoText(int code)
{
    // The failures that file work and copies meet, as glibc's pt_BR words them.
    static const std::pair<int, const char*> kTexts[] = {
        {EPERM, "Operação não permitida"},
        {ENOENT, "Arquivo ou diretório inexistente"},
        {EIO, "Erro de entrada/saída"},
        {EBADF, "Descritor de arquivo inválido"},
        {ENOMEM, "Não foi possível alocar memória"},
        {EACCES, "Permissão negada"},
        {EBUSY, "Dispositivo ou recurso está ocupado"},
        {EEXIST, "Arquivo existe"},
        {EXDEV, "Link inválido entre dispositivos"},
        {ENOTDIR, "Não é um diretório"},
        {EISDIR, "É um diretório"},
        {EINVAL, "Argumento inválido"},
        {EMFILE, "Arquivos abertos demais"},
        {EFBIG, "Arquivo muito grande"},
        {ENOSPC, "Não há espaço disponível no dispositivo"},
        {EROFS, "Sistema de arquivos somente para leitura"},
        {ENAMETOOLONG, "Nome de arquivo muito longo"},
        {ENOTEMPTY, "Diretório não vazio"},
        {ELOOP, "Número excessivo de níveis de links simbólicos"},
        {EDQUOT, "Quota de disco excedida"},
        {ESTALE, "Manipulador de arquivo NFS velho"},
        {ETIMEDOUT, "Tempo esgotado para conexão"},
        {ENOTCONN, "O ponto final de transporte não está conectado"},
    };
    // A linear scan is enough for so short a table; ENOENT, for one, stops at the second entry.
    // The accented literals are decoded as UTF-8.
    for (const auto& [known, text] : kTexts)
        if (known == code) return QString::fromUtf8(text);
    // Reached only for codes outside the table.
    return qt_error_string(code);
}
