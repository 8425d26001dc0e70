// Opens one of the application's stores on a folder and makes one numbered change after another
// through it until killed, printing "ack <n>" once the store has taken change n.
//   vumo-store-loop <store> <folder>
#include "StoreTable.h"

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <thread>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fputs("usage: vumo-store-loop <store> <folder>\n", stderr);
        return 2;
    }
    const std::string name = argv[1];
    const auto store = vumo::test::openStore(name, QString::fromLocal8Bit(argv[2]));
    if (!store) {
        std::fprintf(stderr, "no store named %s\n", argv[1]);
        return 2;
    }
    bool once = false;
    for (const auto& kind : vumo::test::storeKinds()) {
        once = once || (kind.name == name && kind.once);
    }
    for (int n = 1;; ++n) {
        if (!store->write(n)) {
            if (once && n > 1) {
                // Done: waits to be killed like the others.
                std::this_thread::sleep_for(std::chrono::hours(1));
            }
            std::fprintf(stderr, "change %d was refused\n", n);
            return 1;
        }
        std::printf("ack %d\n", n);
        std::fflush(stdout);
    }
}
