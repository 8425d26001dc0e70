// Opens the record store at the path given, in a process of its own, and prints how long the opening
// took and the process's peak resident memory, so the check of a large store is measured alone.
// store-opening-figures.sh makes the store and runs it.
#include "VumoSync/store/SqliteRecordStore.h"

#include <QElapsedTimer>
#include <QFile>

#include <cstdio>

namespace {

// The process's peak resident memory in kB, from the kernel's own count.
long peakResidentKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:")) {
            return line.mid(6).trimmed().split(' ').first().toLong();
        }
    }
    return -1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: StoreOpeningFigures <store>\n");
        return 2;
    }
    QElapsedTimer timer;
    timer.start();
    const auto opened = vumo::sync::SqliteRecordStore::open(QFile::decodeName(argv[1]));
    const qint64 elapsed = timer.elapsed();
    if (const auto* error = std::get_if<vumo::sync::StoreError>(&opened)) {
        std::fprintf(stderr, "StoreOpeningFigures: %s\n", qPrintable(error->message));
        return 1;
    }
    std::printf("%lld ms, peak %.1f MB\n", static_cast<long long>(elapsed), peakResidentKb() * 1024 / 1e6);
    return 0;
}
