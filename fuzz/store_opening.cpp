// The record store's opening over damaged files: the input is the store file, followed by its
// write-ahead log when it holds the separator "\0VUMOLOG". A file that is refused must be left exactly
// as it was, its log too, with nothing made beside it; one that opens is read through.
#include "FuzzSupport.h"
#include "VumoSync/store/SqliteRecordStore.h"

#include <cstdlib>

VUMO_FUZZ_SET_UP

namespace {

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vumo;
    const QByteArray input = fuzz::bytes(data, size);
    const QByteArray separator("\0VUMOLOG", 8);
    const qsizetype cut = input.indexOf(separator);
    const QByteArray file = cut < 0 ? input : input.left(cut);
    const QByteArray log = cut < 0 ? QByteArray() : input.mid(cut + separator.size());

    const QString path = fuzz::privateFolder() + QStringLiteral("/Vumo.store");
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        QFile::remove(path + QLatin1String(suffix));
    }
    fuzz::writeFile(QStringLiteral("Vumo.store"), file);
    if (cut >= 0) {
        fuzz::writeFile(QStringLiteral("Vumo.store-wal"), log);
    }

    auto opened = sync::SqliteRecordStore::open(path);
    if (std::holds_alternative<sync::StoreError>(opened)) {
        // Nothing may be written into a refused file or beside it.
        if (contents(path) != file || (cut >= 0 && contents(path + QStringLiteral("-wal")) != log) ||
            (cut < 0 && QFile::exists(path + QStringLiteral("-wal"))) ||
            QFile::exists(path + QStringLiteral("-shm")) ||
            QFile::exists(path + QStringLiteral("-journal"))) {
            std::abort();
        }
        return 0;
    }
    const auto store = std::get<std::shared_ptr<sync::SqliteRecordStore>>(opened);
    for (const sync::RecordKind kind : kit::allCases<sync::RecordKind>()) {
        (void)store->fetch(kind, std::nullopt);
    }
    (void)store->changesAfter(0);
    (void)store->mirrorState();
    return 0;
}
