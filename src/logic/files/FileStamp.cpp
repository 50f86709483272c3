/*
 * Puts a file's size, modification time and, on request, inode number into one text, meant to be
 * compared whole with an earlier one.
 */
#include "files/FileStamp.h"

#include <QFile>

#include <sys/stat.h>

std::optional<QByteArray> FileStamp(const QString& file, StampInode inode)
{
    struct stat info = {};
    // Follows a link, so the stamp is of the file it leads to.
    if (::stat(QFile::encodeName(file).constData(), &info) != 0) return std::nullopt;
    QByteArray stamp = QByteArray::number(qint64(info.st_size)) + ' ' +
                       QByteArray::number(qint64(info.st_mtim.tv_sec)) + '.' +
                       QByteArray::number(qint64(info.st_mtim.tv_nsec));
    if (inode == StampInode::Named) stamp += ' ' + QByteArray::number(quint64(info.st_ino));
    return stamp;
}
