// The Quick Apps pane over 300 desktop entries: how long a showing takes until the installed apps are
// listed, and the longest the main thread is held meanwhile and while the listed rows' icons are read
// (the gap between ticks of a 1 ms timer).
#include "VumoKit/settings/SettingsStore.h"
#include "VumoKit/settings/fake/InMemoryPreferencesDomain.h"
#include "VumoNotch/settings/FilePicker.h"
#include "VumoNotch/settings/QuickAppsPaneModel.h"
#include "VumoNotch/settings/fake/RecordingSettingsContext.h"
#include "VumoPlatform/runtime/ThreadSerialQueue.h"
#include "VumoPlatform/workspace/linux/LinuxApplicationCatalog.h"
#include "VumoServices/quickapps/QuickAppsService.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>

using namespace vumo;

namespace {

constexpr int entryCount = 300;

// GIO reads the XDG variables once, at its first use: the tree is named before anything runs.
struct XdgTree {
    QTemporaryDir root;
    XdgTree() {
        const QString applications = root.filePath("data/applications");
        QDir().mkpath(applications);
        for (int i = 0; i < entryCount; ++i) {
            QFile file(QStringLiteral("%1/org.example.App%2.desktop").arg(applications).arg(i));
            if (file.open(QIODevice::WriteOnly)) {
                file.write(
                    QStringLiteral("[Desktop Entry]\nType=Application\nName=Application %1\nExec=/bin/true\n"
                                   "Icon=application-%1\n")
                        .arg(i)
                        .toUtf8());
            }
        }
        qputenv("XDG_DATA_HOME", QFile::encodeName(root.filePath("data")));
        qputenv("XDG_DATA_DIRS", QFile::encodeName(root.filePath("none")));
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
};
const XdgTree tree;

class NoPicker final : public app::FilePicker {
public:
    std::optional<QStringList> openFiles(const Request&) override { return std::nullopt; }
};

// The store comes before the recording context that is handed it.
struct BenchStore {
    kit::InMemoryPreferencesDomain domain;
    kit::SettingsStore benchStore{domain};
};

// The pane's road into the application: a real catalogue, list and scan thread; everything else
// recorded.
class BenchContext final : private BenchStore, public app::RecordingSettingsContext {
public:
    explicit BenchContext(const QString& folder)
        : app::RecordingSettingsContext(benchStore), list(realCatalog, folder) {}

    services::QuickAppsService& quickApps() override { return list; }
    const platform::ApplicationCatalog& applicationCatalog() const override { return realCatalog; }
    platform::SerialQueue& applicationScanQueue() override { return scan; }
    app::FilePicker& filePicker() override { return noPicker; }

    platform::LinuxApplicationCatalog realCatalog;
    services::QuickAppsService list;
    platform::ThreadSerialQueue scan{"application scan"};
    NoPicker noPicker;
};

void quickAppsPaneOver300Entries(benchmark::State& state) {
    static int argc = 1;
    static char name[] = "QuickAppsPaneBench";
    static char* argv[] = {name, nullptr};
    static QGuiApplication application(argc, argv);
    QTemporaryDir folder;
    BenchContext context(folder.path());
    double longestStall = 0;
    double listing = 0;
    for (auto _ : state) {
        QElapsedTimer ticks;
        double stall = 0;
        QTimer tick;
        tick.setInterval(1);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            stall = std::max(stall, ticks.nsecsElapsed() / 1e6);
            ticks.restart();
        });
        QElapsedTimer since;
        since.start();
        ticks.start();
        tick.start();
        app::QuickAppsPaneModel model;
        QEventLoop loop;
        QObject::connect(&model, &app::QuickAppsPaneModel::listed, &loop, &QEventLoop::quit);
        model.attach(context);
        loop.exec();
        const double listed = since.nsecsElapsed() / 1e6;
        // The listed rows' icons are read between frames; half a second is ample for 60.
        QTimer::singleShot(500, &loop, &QEventLoop::quit);
        loop.exec();
        if (model.results()->count() != app::QuickAppsPaneModel::listLimit) {
            state.SkipWithError("not every entry was listed");
            return;
        }
        listing = std::max(listing, listed);
        longestStall = std::max(longestStall, stall);
        state.SetIterationTime(listed / 1000);
    }
    state.counters["list_ms"] = listing;
    state.counters["stall_ms"] = longestStall;
}
BENCHMARK(quickAppsPaneOver300Entries)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
