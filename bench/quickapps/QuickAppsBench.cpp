// The installed-application listing over 300 desktop entries, and the running test of 12 quick apps
// (a full process scan each, plus the top-level windows when a display is set).
#include "VumoPlatform/workspace/linux/LinuxApplicationCatalog.h"
#include "VumoServices/quickapps/QuickAppsService.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace vumo;

namespace {

constexpr int entryCount = 300;

// GIO reads the XDG variables once, at its first use: the tree is named before any benchmark runs.
struct XdgTree {
    QTemporaryDir root;
    XdgTree() {
        const QString applications = root.filePath("data/applications");
        QDir().mkpath(applications);
        for (int i = 0; i < entryCount; ++i) {
            QFile file(QStringLiteral("%1/org.example.App%2.desktop").arg(applications).arg(i));
            if (file.open(QIODevice::WriteOnly)) {
                file.write(QStringLiteral(
                               "[Desktop Entry]\nType=Application\nName=Application %1\nExec=/bin/true %%U\n"
                               "Icon=application-%1\nStartupWMClass=app-%1\n")
                               .arg(i)
                               .toUtf8());
            }
        }
        qputenv("XDG_DATA_HOME", QFile::encodeName(root.filePath("data")));
        qputenv("XDG_DATA_DIRS", QFile::encodeName(root.filePath("none")));
    }
};
const XdgTree tree;

void installedOver300Entries(benchmark::State& state) {
    const platform::LinuxApplicationCatalog catalog;
    for (auto _ : state) {
        const auto apps = services::QuickAppsService::installed(catalog);
        if (apps.size() != entryCount) {
            state.SkipWithError("not every entry was listed");
            return;
        }
        benchmark::DoNotOptimize(apps.data());
    }
}
BENCHMARK(installedOver300Entries)->Unit(benchmark::kMillisecond);

void runningTestOf12Apps(benchmark::State& state) {
    const platform::LinuxApplicationCatalog catalog;
    for (auto _ : state) {
        int running = 0;
        for (int i = 0; i < 12; ++i) {
            running += catalog.isRunning(QStringLiteral("org.example.App%1").arg(i)) ? 1 : 0;
        }
        benchmark::DoNotOptimize(running);
    }
}
BENCHMARK(runningTestOf12Apps)->Unit(benchmark::kMillisecond);

} // namespace
