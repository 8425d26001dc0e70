// Fills a Tray with the files given, opens the drawer on its Desk in the notch's own views (offscreen,
// software drawing) and switches to the Tray tab, printing: the time from the switch to the first
// frame with the chips in view laid out (the row makes no others), the time until each of them shows
// the picture the store made for it (cold: none cached yet; warm: the tab shown again over the cached
// pictures), the main thread's longest stall meanwhile (the longest gap between ticks of a 1 ms
// timer), how many chips got a picture and how many each, whether the warm pass rewrote any cached
// picture, and resident memory before the
// tab and after its pictures. Usage: vumo-tray-run <work folder> <files...>
#include "VumoKit/activity/RudaTab.h"
#include "VumoKit/notch/NotchEvent.h"
#include "VumoKit/settings/SettingsStore.h"
#include "VumoKit/support/ClockSource.h"
#include "VumoKit/support/ReduceMotionSetting.h"
#include "VumoNotch/core/artwork/ArtworkCache.h"
#include "VumoNotch/core/surface/DrawerActions.h"
// The model's header reaches its panel through inline accessors that need the whole type.
#include "VumoNotch/core/surface/NotchPanel.h"
#include "VumoNotch/core/surface/NotchViewModel.h"
#include "VumoNotch/desk/RudaHub.h"
#include "VumoNotch/desk/RudaPresenter.h"
#include "VumoNotch/desk/RudaViews.h"
#include "VumoNotch/desk/fake/FakeServiceBackends.h"
#include "VumoNotch/desk/tray/TrayChipListModel.h"
#include "VumoNotch/desk/tray/TrayShelfEnvironment.h"
#include "VumoNotch/desk/tray/TrayShelfPresenter.h"
#include "VumoNotch/views/NotchRootPresenter.h"
#include "VumoPlatform/defaults/linux/JsonPreferencesDomain.h"
#include "VumoPlatform/haptics/linux/NoHapticFeedback.h"
#include "VumoPlatform/runtime/QtScheduler.h"
#include "VumoPlatform/runtime/ThreadSerialQueue.h"
#include "VumoServices/profile/BuildProfile.h"
#include "VumoServices/tray/TrayStore.h"
#include "VumoServices/tray/TrayThumbnails.h"
#include "VumoUI/activity/ActivityMetrics.h"
#include "VumoUI/text/FontTextMeasurer.h"
#include "support/StallMeter.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTimer>
#include <QUrl>

#include <cstdio>
#include <functional>
#include <map>

namespace {

using namespace vumo;

class StillMotion final : public kit::ReduceMotionSetting {
public:
    bool reduceMotion() const override { return true; }
};

// The drawer's buttons do nothing here: only showing the Tray is measured.
class IdleDrawerActions final : public app::DrawerActions {
public:
    void selectTab(const QString&) override {}
    void close() override {}
    void openSettings() override {}
    void undoPipeline() override {}
    void pasteIntoTray() override {}
    void removeTrayItems(const std::vector<services::TrayItem>&) override {}
    void clearTray() override {}
};

double residentMegabytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
        }
    }
    return -1;
}

void collectChips(QQuickItem* item, std::vector<QQuickItem*>& chips) {
    if (item->objectName().startsWith(QLatin1String("trayChip-"))) {
        chips.push_back(item);
        return;
    }
    for (QQuickItem* child : item->childItems()) {
        collectChips(child, chips);
    }
}

QQuickItem* findNamed(QQuickItem* item, const QString& name) {
    if (item->objectName() == name) {
        return item;
    }
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = findNamed(child, name)) {
            return found;
        }
    }
    return nullptr;
}

// When each item's cached picture was last written.
std::map<QString, QDateTime> cacheStamps(const QString& trayFolder) {
    std::map<QString, QDateTime> stamps;
    for (const QFileInfo& folder : QDir(trayFolder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QFileInfo cache(folder.filePath() + QLatin1Char('/') +
                              QLatin1String(services::TrayThumbnails::cacheName));
        if (cache.exists()) {
            stamps[folder.fileName()] = cache.lastModified();
        }
    }
    return stamps;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    QGuiApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: vumo-tray-run <work folder> <files...>\n");
        return 1;
    }
    const QString work = QString::fromLocal8Bit(argv[1]);
    const QString trayFolder = work + QStringLiteral("/Tray");

    kit::SystemClock wallClock;
    platform::QtScheduler scheduler;
    platform::JsonPreferencesDomain defaults(work + QStringLiteral("/defaults.json"));
    kit::SettingsStore settings(defaults);
    settings.setQuickPeekEnabled(false);
    platform::NoHapticFeedback haptics;
    ui::FontTextMeasurer measurer;
    ui::ActivityMetrics metrics(measurer);
    services::BuildProfile profile(false);
    StillMotion motion;
    platform::ThreadSerialQueue artworkQueue("artwork");
    app::ArtworkCache artworkCache(artworkQueue);
    // The Desk's hub over doubles, but for the Tray: a real store in `work`, on a queue of its own.
    app::FakeServiceBackends doubles;
    platform::ThreadSerialQueue trayFiles(services::TrayStore::queueLabel);
    app::RudaHub hub({.settings = settings,
                      .clock = wallClock,
                      .scheduler = scheduler,
                      .shortcuts = doubles.shortcutLibrary,
                      .applications = doubles.applications,
                      .pasteboard = doubles.pasteboard,
                      .frontmost = doubles.frontmost,
                      .clipboardImages = doubles.clipboardImages,
                      .location = doubles.location,
                      .placeNames = doubles.placeNames,
                      .weather = doubles.weather,
                      .desktop = doubles.desktop,
                      .trayFiles = trayFiles,
                      .pipelines = {doubles.images, doubles.archives, doubles.clipboardWriter,
                                    doubles.documents, doubles.paper},
                      .dataFolder = work});
    services::TrayStore& store = hub.trayStore();

    // One item per file, as if each were dropped on its own.
    for (int i = 2; i < argc; ++i) {
        bool added = false;
        store.add({QUrl::fromLocalFile(QString::fromLocal8Bit(argv[i]))}, false,
                  [&](const std::vector<services::TrayItem>&) { added = true; });
        while (!added) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
    }
    const int expected = static_cast<int>(store.items().size());
    std::printf("Tray of %d items\n", expected);

    // A 1920 × 1080 screen without a camera cutout, as most Linux desktops have.
    services::NotchGeometry screen;
    screen.displayID = 1;
    screen.screenFrame = {{0, 0}, {1920, 1080}};
    screen.notchSize = {200, 32};
    screen.notchOrigin = {860, 1048};
    app::NotchViewModel model(screen, {settings, wallClock, scheduler, haptics, metrics, profile});
    model.recomputeLayout();
    model.send(kit::NotchEvent::click());
    model.send(kit::NotchEvent::selectTab(kit::RudaTab::ruda));

    IdleDrawerActions actions;
    app::TrayShelfEnvironment environment;
    environment.hub = &hub;
    app::NotchRootPresenter rootPresenter(model);
    app::RudaPresenter ruda(model, actions, &hub);
    app::TrayShelfPresenter shelf(model, actions, environment);
    app::TrayChipListModel& chips = shelf.chipModel();

    QQmlEngine engine;
    app::installRudaViews(engine, wallClock, motion, artworkCache);
    engine.rootContext()->setContextProperty(QStringLiteral("benchRoot"), &rootPresenter);
    engine.rootContext()->setContextProperty(QStringLiteral("benchRuda"), &ruda);
    engine.rootContext()->setContextProperty(QStringLiteral("benchShelf"), &shelf);
    QQuickView view(&engine, nullptr);
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setColor(Qt::black);
    QQmlComponent component(&engine);
    component.setData(
        "import VumoNotch\nimport VumoDesk\nNotchRootView { presenter: benchRoot; rudaPresenter: benchRuda; "
        "trayShelfPresenter: benchShelf }",
        QUrl());
    auto* root = qobject_cast<QQuickItem*>(component.create());
    if (root == nullptr) {
        std::fprintf(stderr, "vumo-tray-run: %s\n", qPrintable(component.errorString()));
        return 1;
    }
    view.setContent(QUrl(), &component, root);
    const kit::Size canvas = model.currentCanvasSize();
    view.resize(std::max(640, int(canvas.width)), std::max(200, int(canvas.height)));
    view.show();

    // Every picture a chip receives, by row; a second one for the same showing is wasted work.
    std::vector<int> pictures(static_cast<std::size_t>(expected), 0);
    QObject::connect(
        &chips, &QAbstractItemModel::dataChanged,
        [&](const QModelIndex& from, const QModelIndex& to, const QList<int>& roles) {
            if (!roles.contains(app::TrayChipListModel::thumbnailRole)) {
                return;
            }
            for (int row = from.row(); row <= to.row(); ++row) {
                if (!chips.index(row).data(app::TrayChipListModel::thumbnailRole).value<QImage>().isNull() &&
                    row < expected) {
                    ++pictures[static_cast<std::size_t>(row)];
                }
            }
        });

    vumo::bench::StallMeter stalls;

    // The row makes only the chips in view and a little beyond; those are the ones waited for.
    const auto laidOut = [&] {
        std::vector<QQuickItem*> found;
        collectChips(root, found);
        if (found.empty()) {
            return false;
        }
        // The list places its items when it is polished, just before the frame is drawn.
        QList<qreal> lefts;
        for (QQuickItem* chip : found) {
            if (chip->width() <= 0 || lefts.contains(chip->x())) {
                return false;
            }
            lefts << chip->x();
        }
        return true;
    };
    const auto allPictures = [&] {
        std::vector<QQuickItem*> found;
        collectChips(root, found);
        return !found.empty() && std::all_of(found.begin(), found.end(), [](QQuickItem* chip) {
            const QQuickItem* picture = findNamed(chip, QStringLiteral("chipPicture"));
            return picture != nullptr && picture->property("hasImage").toBool();
        });
    };

    // What the next drawn frame is waited for to show, and what follows it.
    std::function<bool()> ready;
    std::function<void()> done;
    bool readyThisFrame = false;
    qint64 began = 0;
    QObject::connect(&view, &QQuickWindow::afterAnimating, [&] { readyThisFrame = ready && ready(); });
    QObject::connect(&view, &QQuickWindow::frameSwapped, [&] {
        if (readyThisFrame && ready) {
            ready = nullptr;
            readyThisFrame = false;
            QTimer::singleShot(0, done);
        }
    });
    // A state reached between frames still needs a frame to show it.
    QTimer watch;
    watch.setInterval(1);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (ready && !readyThisFrame && ready()) {
            view.update();
        }
    });
    watch.start();
    const auto waitFor = [&](std::function<bool()> shown, std::function<void()> then) {
        ready = std::move(shown);
        done = std::move(then);
        view.update();
    };
    const auto ms = [&] { return double(stalls.nowNs() - began) / 1e6; };
    const auto startTiming = [&](const std::function<void()>& request) {
        stalls.stop();
        QCoreApplication::processEvents();
        began = stalls.nowNs();
        std::fill(pictures.begin(), pictures.end(), 0);
        stalls.start();
        request();
    };
    const auto pictureCounts = [&] {
        const auto given = std::count_if(pictures.begin(), pictures.end(), [](int n) { return n > 0; });
        const int most = *std::max_element(pictures.begin(), pictures.end());
        return QStringLiteral("%1 chips given a picture, at most %2 each").arg(given).arg(most);
    };
    const auto showTray = [&] { model.send(kit::NotchEvent::selectTab(kit::RudaTab::tray)); };
    const auto showDesk = [&] { model.send(kit::NotchEvent::selectTab(kit::RudaTab::ruda)); };

    double rssBefore = 0;
    std::map<QString, QDateTime> coldStamps;
    std::function<void()> measurePass;
    int pass = 0;
    measurePass = [&] {
        const char* name = pass == 0 ? "cold" : "warm";
        if (pass == 0) {
            rssBefore = residentMegabytes();
            std::printf("resident before the Tray tab: %.1f MB\n", rssBefore);
        }
        startTiming(showTray);
        auto firstFrame = std::make_shared<double>(0);
        waitFor(laidOut, [&, name, firstFrame] {
            *firstFrame = ms();
            std::vector<QQuickItem*> made;
            collectChips(root, made);
            std::printf("%s: Tray tab (%d items) to first frame with the %zu chips in view laid out: %.1f ms "
                        "(stall so far %.1f ms); resident %.1f MB\n",
                        name, expected, made.size(), *firstFrame, stalls.longestMs(), residentMegabytes());
            waitFor(allPictures, [&, name] {
                const double all = ms();
                stalls.stop();
                std::printf("%s: every chip in view drawn with its picture after %.1f ms; longest "
                            "main-thread stall %.1f ms "
                            "(1 ms timer); %s\n",
                            name, all, stalls.longestMs(), qPrintable(pictureCounts()));
                int placeholders = 0;
                std::vector<QQuickItem*> found;
                collectChips(root, found);
                for (QQuickItem* chip : found) {
                    const QQuickItem* picture = findNamed(chip, QStringLiteral("chipPicture"));
                    placeholders += picture == nullptr || !picture->property("hasImage").toBool() ? 1 : 0;
                }
                if (placeholders > 0) {
                    std::printf("%s: %d chips still show their placeholder\n", name, placeholders);
                }
                const double rss = residentMegabytes();
                std::printf("%s: resident after the pictures: %.1f MB (%+.1f MB over before the tab)\n", name,
                            rss, rss - rssBefore);
                if (pass == 0) {
                    coldStamps = cacheStamps(trayFolder);
                    std::printf("cold: %zu cached pictures written\n", coldStamps.size());
                } else {
                    int rewritten = 0;
                    for (const auto& [folder, stamp] : cacheStamps(trayFolder)) {
                        const auto before = coldStamps.find(folder);
                        rewritten += before == coldStamps.end() || before->second != stamp ? 1 : 0;
                    }
                    std::printf("warm: %d cached pictures written again\n", rewritten);
                }
                if (++pass == 2) {
                    QTimer::singleShot(0, &app, &QCoreApplication::quit);
                    return;
                }
                // The shelf is made afresh when the tab comes back.
                showDesk();
                waitFor(
                    [&] {
                        std::vector<QQuickItem*> left;
                        collectChips(root, left);
                        return left.empty();
                    },
                    [&] { QTimer::singleShot(200, measurePass); });
            });
        });
    };
    // The drawer settles on its Desk before the Tray is asked for.
    QTimer::singleShot(500, measurePass);
    app.exec();
    return 0;
}
