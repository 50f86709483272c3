#pragma once

#include <QFile>
#include <QList>
#include <QString>
#include <QtEndian>

#include <gtest/gtest.h>

// The page size of the database file at `path`, from its header page (at its offset 16); 0
// when it cannot be read.
inline qint64 PageSize(QFile& file)
{
    if (!file.seek(0)) return 0;
    const QByteArray header = file.read(18);
    return header.size() == 18 ? qFromLittleEndian<quint16>(header.constData() + 16) : 0;
}

// Zeroes `count` pages of the database file at `path` from page `first`, as a torn write
// leaves them; the server must not have the file open. A negative `first` counts from
// the file's end.
inline void ZeroPages(const QString& path, qint64 first, qint64 count)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite)) << path.toStdString();
    const qint64 pageSize = PageSize(file);
    ASSERT_GE(pageSize, 1024);
    const qint64 page = first >= 0 ? first : file.size() / pageSize + first;
    ASSERT_TRUE(file.seek(page * pageSize));
    ASSERT_EQ(file.write(QByteArray(count * pageSize, '\0')), count * pageSize);
}

// Zeroes the last `count` pages of the b-tree page type (7, the first byte of a page):
// damage that the validation finds in an index, where a backup, which reads no index,
// still reads every row.
inline void ZeroIndexPages(const QString& path, int count)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite)) << path.toStdString();
    const qint64 pageSize = PageSize(file);
    ASSERT_GE(pageSize, 1024);
    int zeroed = 0;
    for (qint64 page = file.size() / pageSize - 1; page > 0 && zeroed < count; --page) {
        ASSERT_TRUE(file.seek(page * pageSize));
        if (file.read(1) != QByteArray(1, '\7')) continue;
        ASSERT_TRUE(file.seek(page * pageSize));
        ASSERT_EQ(file.write(QByteArray(pageSize, '\0')), pageSize);
        ++zeroed;
    }
    ASSERT_EQ(zeroed, count) << "the database has fewer index pages";
}

// Zeroes `count` data pages (type 5) of the table whose relation id is `relation` from the
// middle of its pages, and gives the records they held: the slots of each page with a
// record in them (of a table only ever inserted into, in rows that fit a page, each one a
// row). A data page keeps its relation at offset 20, its slots' count at 22 and then each
// slot's offset and length, 16 bits each.
inline qint64 ZeroDataPagesOf(const QString& path, int relation, int count)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadWrite)) << path.toStdString();
    const qint64 pageSize = PageSize(file);
    EXPECT_GE(pageSize, 1024);
    if (pageSize < 1024) return -1;
    QList<qint64> pages;
    for (qint64 page = 1; page < file.size() / pageSize; ++page) {
        file.seek(page * pageSize);
        const QByteArray head = file.read(24);
        if (head.size() == 24 && head[0] == '\5' && qFromLittleEndian<quint16>(head.constData() + 20) == relation)
            pages << page;
    }
    EXPECT_GE(pages.size(), count + 2) << "the table has too few data pages";
    qint64 records = 0;
    for (qint64 page : pages.mid(pages.size() / 2, count)) {
        file.seek(page * pageSize);
        const QByteArray bytes = file.read(pageSize);
        const int entries = qFromLittleEndian<quint16>(bytes.constData() + 22);
        for (int slot = 0; slot < entries; ++slot)
            if (qFromLittleEndian<quint16>(bytes.constData() + 24 + 4 * slot + 2) > 0) ++records;
        file.seek(page * pageSize);
        EXPECT_EQ(file.write(QByteArray(pageSize, '\0')), pageSize);
    }
    return records;
}
