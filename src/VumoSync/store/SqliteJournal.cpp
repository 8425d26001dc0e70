#include "VumoSync/store/SqliteJournal.h"

#include <QByteArray>
#include <QFile>
#include <QtEndian>

#include <cstring>
#include <optional>

namespace vumo::sync::sqlite {

namespace {

quint32 number(const QByteArray& bytes, qsizetype at) {
    return qFromBigEndian<quint32>(bytes.constData() + at);
}

// The header of the journal open in `journal`, when it is one SQLite would play back.
std::optional<QByteArray> validHeader(QFile& journal) {
    constexpr qsizetype headerSize = 28;
    constexpr unsigned char magic[] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
    QByteArray header = journal.read(headerSize);
    if (header.size() < headerSize || std::memcmp(header.constData(), magic, sizeof magic) != 0) {
        return std::nullopt;
    }
    return header;
}

QString journalPath(const QString& storePath) {
    return storePath + QStringLiteral("-journal");
}

} // namespace

JournalEffect journalEffect(const QString& storePath) {
    QFile journal(journalPath(storePath));
    if (!journal.open(QIODevice::ReadOnly)) {
        return JournalEffect::none;
    }
    const auto header = validHeader(journal);
    if (!header) {
        return JournalEffect::none;
    }
    // The file's size in pages before the transaction the journal undoes.
    return number(*header, 16) == 0 ? JournalEffect::emptiesFile : JournalEffect::changesFile;
}

bool undoesTurnToWal(const QString& storePath) {
    QFile journal(journalPath(storePath));
    if (!journal.open(QIODevice::ReadOnly)) {
        return false;
    }
    const auto header = validHeader(journal);
    if (!header || number(*header, 8) != 1) {
        return false;
    }
    // The records begin one sector in.
    const quint32 sectorSize = number(*header, 20);
    const quint32 pageSize = number(*header, 24);
    if (sectorSize < 32 || sectorSize > 65536 || pageSize < 512 || pageSize > 65536 ||
        !journal.seek(sectorSize)) {
        return false;
    }
    const QByteArray record = journal.read(4 + pageSize);
    constexpr char rollbackMode = 1;
    if (record.size() != qsizetype{4 + pageSize} || number(record, 0) != 1 ||
        record[4 + 18] != rollbackMode || record[4 + 19] != rollbackMode) {
        return false;
    }
    // The turn changes the header alone; a page 1 of another store's is no copy of this one's.
    QFile store(storePath);
    constexpr qsizetype storeHeaderSize = 100;
    return store.open(QIODevice::ReadOnly) &&
           store.read(pageSize).mid(storeHeaderSize) == record.mid(4 + storeHeaderSize);
}

} // namespace vumo::sync::sqlite
