// The clipboard history's poll, which runs on every tick of its owner's timer: the common case where
// nothing was copied, and a copied 3840×2160 image. For the image, the time the main thread spends in
// the poll is measured apart from the PNG encoding and writing, which run on the image queue. The PNG
// encoding alone is measured too, to show how much of the recording it takes.
// Each image is a photograph-like one (screenshot:0) and a screenshot-like one (screenshot:1).
#include "VumoKit/fake/ManualClock.h"
#include "VumoPlatform/pasteboard/fake/FakeGeneralPasteboard.h"
#include "VumoPlatform/runtime/fake/ManualSerialQueue.h"
#include "VumoPlatform/workspace/fake/FakeFrontmostApplication.h"
#include "VumoServices/clipboard/ClipboardService.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>

using namespace vumo;

namespace {

// A photograph-like frame: smooth gradients with sensor-like noise, so the encoder finds few repeats.
QImage photoLike4K() {
    QImage image(3840, 2160, QImage::Format_RGB32);
    std::mt19937 noise(7);
    std::uniform_int_distribution<int> grain(-6, 6);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int r = x * 255 / image.width() + grain(noise);
            const int g = y * 255 / image.height() + grain(noise);
            const int b = (x + y) * 255 / (image.width() + image.height()) + grain(noise);
            line[x] = qRgb(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255));
        }
    }
    return image;
}

// A screenshot-like frame: flat panels with lines of short dark strokes where text would be.
QImage screenLike4K() {
    QImage image(3840, 2160, QImage::Format_RGB32);
    image.fill(qRgb(246, 246, 246));
    std::mt19937 words(11);
    std::uniform_int_distribution<int> wordLength(12, 90);
    for (int top = 40; top + 16 < image.height(); top += 28) {
        const int left = (top / 700) % 2 == 0 ? 60 : 1980;
        for (int x = left; x < left + 1700;) {
            const int length = wordLength(words);
            for (int y = top; y < top + 16; ++y) {
                auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
                for (int i = x; i < x + length; i += 3) {
                    line[i] = line[i + 1] = qRgb(30, 30, 30 + (y - top) * 4);
                }
            }
            x += length + 14;
        }
    }
    return image;
}

const QImage& image4K(std::int64_t which) {
    static const QImage photo = photoLike4K();
    static const QImage screen = screenLike4K();
    return which == 0 ? photo : screen;
}

void imageArguments(benchmark::internal::Benchmark* benchmark) {
    benchmark->ArgName("screenshot")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark->MinTime(3.0);
}

struct History {
    QTemporaryDir folder;
    platform::FakeGeneralPasteboard pasteboard;
    platform::FakeFrontmostApplication frontmost;
    kit::ManualClock clock;
    platform::ManualSerialQueue images;
    services::ClipboardService service{pasteboard, frontmost, clock, images, folder.path()};
};

void pollWithoutChange(benchmark::State& state) {
    History history;
    history.pasteboard.copy({{QStringLiteral("text/plain")}, {}, QStringLiteral("copied text"), {}});
    history.service.poll();
    for (auto _ : state) {
        history.service.poll();
    }
    if (history.service.clips().size() != 1) {
        state.SkipWithError("the unchanged clipboard was recorded again");
    }
}
BENCHMARK(pollWithoutChange);

void pollRecording4KImage(benchmark::State& state) {
    History history;
    const QImage& image = image4K(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        history.pasteboard.copy({{QStringLiteral("image/png")}, {}, {}, image});
        state.ResumeTiming();
        history.service.poll();
        state.PauseTiming();
        history.images.runPending();
        QCoreApplication::sendPostedEvents();
        state.ResumeTiming();
        // Each new image replaces the last one, so the folder holds one file throughout.
        if (history.service.clips().size() != 1 || !history.service.clips().front().storedPath) {
            state.SkipWithError("the image was not recorded");
            return;
        }
    }
}
// Only the poll is timed, so the untimed writing would make a time-bound run last for ages.
BENCHMARK(pollRecording4KImage)
    ->ArgName("screenshot")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(12);

void pngEncodingOf4KImage(benchmark::State& state) {
    const QImage& image = image4K(state.range(0));
    for (auto _ : state) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, "PNG")) {
            state.SkipWithError("the image could not be encoded");
            return;
        }
        state.counters["pngMB"] = static_cast<double>(png.size()) / 1e6;
    }
}
BENCHMARK(pngEncodingOf4KImage)->Apply(imageArguments);

} // namespace

// The history hands recorded pictures back through the application's event queue.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
