// The clipboard history over a real X server, taking in the copies that are hardest on it: 30 MB of
// text, a 4K photograph and an owner that never answers. The history is polled every 0.5 s, as the
// application does, while a 1 ms timer measures the main thread's longest stall; resident memory is
// read once each copy is in. For clipboard-figures.sh.
// Usage: vumo-clipboard-run               (under an X server)
//        vumo-clipboard-run --never-answer <file>   takes the clipboard with the file as text, then hangs
#include "VumoKit/fake/ManualClock.h"
#include "VumoPlatform/pasteboard/linux/QtGeneralPasteboard.h"
#include "VumoPlatform/runtime/ProcessHeap.h"
#include "VumoPlatform/runtime/ThreadSerialQueue.h"
#include "VumoPlatform/workspace/fake/FakeFrontmostApplication.h"
#include "VumoServices/clipboard/ClipboardService.h"
#include "support/PhotoLikePicture.h"
#include "support/StallMeter.h"

#include <QClipboard>
#include <QDeadlineTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>

#include <unistd.h>

using namespace vumo;

namespace {

double residentMB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
        }
    }
    return 0;
}

void runFor(const std::function<bool()>& done, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    }
}

int hang(const QString& file) {
    QFile text(file);
    if (!text.open(QIODevice::ReadOnly)) {
        return 1;
    }
    auto* data = new QMimeData;
    data->setText(QString::fromUtf8(text.readAll()));
    QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
    std::puts("owned");
    std::fflush(stdout);
    for (;;) {
        pause();
    }
}

} // namespace

int main(int argc, char** argv) {
    // As the application starts, so that the memory read here is the application's.
    platform::keepProcessHeapLean();
    QGuiApplication app(argc, argv);
    if (argc == 3 && QByteArray(argv[1]) == "--never-answer") {
        return hang(QString::fromLocal8Bit(argv[2]));
    }
    QTemporaryDir dir;
    const QString huge = dir.filePath(QStringLiteral("huge.txt"));
    {
        QFile file(huge);
        if (!file.open(QIODevice::WriteOnly)) {
            return 1;
        }
        const QByteArray line = "A line of copied text, long enough to be like a log file's lines.\n";
        for (qint64 written = 0; written < 30'000'000; written += line.size()) {
            file.write(line);
        }
    }
    const QString photo = dir.filePath(QStringLiteral("photo.png"));
    bench::photoLike4K().save(photo);
    const QString plain = dir.filePath(QStringLiteral("plain.txt"));
    {
        QFile file(plain);
        file.open(QIODevice::WriteOnly);
        file.write("after the hang");
    }

    platform::QtGeneralPasteboard pasteboard;
    platform::FakeFrontmostApplication frontmost;
    kit::ManualClock clock;
    platform::ThreadSerialQueue images{"clipboard-images"};
    services::ClipboardService service{pasteboard, frontmost, clock, images,
                                       dir.filePath(QStringLiteral("Vumo"))};
    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout, [&] { service.poll(); });
    bench::StallMeter stalls;

    std::unique_ptr<QProcess> owner;
    const auto take = [&](const QString& program, const QStringList& arguments) {
        const long before = pasteboard.changeCount();
        if (owner) {
            owner->kill();
            owner->waitForFinished();
        }
        owner = std::make_unique<QProcess>();
        owner->start(program, arguments);
        runFor([&] { return pasteboard.changeCount() != before; }, 20000);
    };
    const auto xclip = [&](const QString& type, const QString& file) {
        take(QStringLiteral("/usr/bin/xclip"),
             {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-t"), type,
              QStringLiteral("-i"), file, QStringLiteral("-quiet")});
    };
    const auto newest = [&](services::Clip::Kind kind) {
        return !service.clips().empty() && service.clips().front().kind == kind && !service.isTakingInCopy();
    };
    const double startMB = residentMB();
    const auto measure = [&](const char* what, const std::function<bool()>& recorded, int timeoutMs) {
        stalls.start();
        ticks.start(500);
        runFor(recorded, timeoutMs);
        // What the copy left behind settles: the picture's file is written, freed memory returned.
        runFor([] { return false; }, 1000);
        ticks.stop();
        stalls.stop();
        std::printf("clipboard %s: main thread's longest stall %.1f ms, resident memory %.1f MB (%+.1f MB)\n",
                    what, stalls.longestMs(), residentMB(), residentMB() - startMB);
        std::fflush(stdout);
    };

    xclip(QStringLiteral("UTF8_STRING"), huge);
    measure(
        "30 MB text", [&] { return newest(services::Clip::Kind::text); }, 30000);
    xclip(QStringLiteral("image/png"), photo);
    measure(
        "4K photograph", [&] { return newest(services::Clip::Kind::image); }, 60000);
    take(QCoreApplication::applicationFilePath(), {QStringLiteral("--never-answer"), plain});
    measure(
        "owner that never answers", [&] { return false; }, 6000);
    owner->kill();
    owner->waitForFinished();
    return 0;
}
