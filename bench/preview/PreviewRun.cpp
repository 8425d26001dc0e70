// Shows each file given in the Tray's preview window (offscreen, software drawing) and prints the time
// from the request to the first frame with its picture, and the main thread's longest stall meanwhile
// (the longest gap between ticks of a 1 ms timer). A PDF is then scrolled to its middle page, timed
// the same way. Usage: vumo-preview-run <files...>
#include "VumoKit/support/ClockSource.h"
#include "VumoKit/support/ReduceMotionSetting.h"
#include "VumoNotch/core/artwork/ArtworkCache.h"
#include "VumoNotch/desk/RudaViews.h"
#include "VumoNotch/desk/tray/TrayPreview.h"
#include "VumoNotch/window/PreviewWindow.h"
#include "VumoPlatform/runtime/ThreadSerialQueue.h"
#include "support/StallMeter.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTimer>
#include <QUrl>

#include <cstdio>
#include <functional>

namespace {

// Always asks for reduced motion, so that animations that heed the setting do not add to the
// measured times.
class StillMotion final : public vumo::kit::ReduceMotionSetting {
public:
    bool reduceMotion() const override { return true; }
};

} // namespace

int main(int argc, char** argv) {
    // Both variables must be set before Qt reads them: the platform when the application is
    // constructed, the drawing backend when the first Quick window is set up.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: vumo-preview-run <files...>\n");
        return 1;
    }
    vumo::kit::SystemClock wallClock;
    StillMotion motion;
    vumo::platform::ThreadSerialQueue artworkQueue("artwork");
    vumo::app::ArtworkCache artworkCache(artworkQueue);
    vumo::platform::ThreadSerialQueue worker("preview");

    // Made just before the engine, so that the time printed below covers the engine, the views and
    // the window.
    vumo::bench::StallMeter stalls;
    QQmlEngine engine;
    vumo::app::installRudaViews(engine, wallClock, motion, artworkCache);
    // Declared after the engine and the worker it is given, so it is destroyed before them.
    vumo::app::PreviewWindow window({engine, worker});
    std::printf("window made in %.1f ms\n", double(stalls.nowNs()) / 1e6);
    vumo::app::TrayPreview& preview = window.preview();
    QQuickView& view = window.view();

    int next = 1;
    qint64 began = 0;
    // Set while waiting: true once what is waited for is on screen.
    std::function<bool()> ready;
    std::function<void()> done;
    const auto report = [&](const QString& what) {
        std::printf("%s: first picture after %.1f ms; longest main-thread stall %.1f ms (1 ms timer)\n",
                    qPrintable(what), double(stalls.nowNs() - began) / 1e6, stalls.longestMs());
    };
    // Begins one timed wait. Events left from the previous step are handled first, while the meter
    // is stopped and ready is empty, so they neither count as a stall nor end the new wait. The
    // condition and the follow-up are in place before the request is made.
    const auto start = [&](std::function<void()> request, std::function<bool()> shown,
                           std::function<void()> then) {
        stalls.stop();
        QCoreApplication::processEvents();
        began = stalls.nowNs();
        stalls.start();
        ready = std::move(shown);
        done = std::move(then);
        request();
    };
    // A frame drawn after the picture arrived is the first one that shows it.
    bool pictureArrived = false;
    QObject::connect(&view, &QQuickWindow::frameSwapped, [&] {
        // Frames swapped before poll() has seen the picture are ignored. Both flags are cleared
        // before the follow-up is queued, so one wait ends once.
        if (ready && pictureArrived) {
            ready = nullptr;
            pictureArrived = false;
            // Runs the follow-up from the event loop rather than inside the frame signal. The
            // timer keeps its own copy, so start() may replace done while the old one is running.
            QTimer::singleShot(0, done);
        }
    });
    const auto poll = [&] {
        if (ready && !pictureArrived && ready()) {
            pictureArrived = true;
            // Asks for a frame even if nothing else changed; without one, frameSwapped might not
            // come and the wait would not end.
            view.update();
        }
    };
    QTimer watch;
    watch.setInterval(1);
    QObject::connect(&watch, &QTimer::timeout, poll);
    watch.start();

    // A std::function, so that the follow-ups can call it again by name. With two files argc is 3:
    // next goes 1, 2, and at 3 the application quits.
    std::function<void()> showNext = [&] {
        if (next >= argc) {
            app.quit();
            return;
        }
        const QString file = QString::fromLocal8Bit(argv[next++]);
        const QString name = QUrl::fromLocalFile(file).fileName();
        start([&, file] { preview.show({QUrl::fromLocalFile(file)}, 0); },
              [&] { return preview.kind() != QStringLiteral("loading"); },
              [&, name] {
                  report(name + QStringLiteral(" (") + preview.kind() + QStringLiteral(")"));
                  if (preview.kind() != QStringLiteral("pdf")) {
                      showNext();
                      return;
                  }
                  auto* pages = view.rootObject()->findChild<QQuickItem*>(QStringLiteral("previewPages"));
                  // Counted from 0: nine pages give index 4, reported as page 5.
                  const int middle = preview.pageCount() / 2;
                  // Shared, because the connection below lasts as long as the view, well beyond
                  // this call. A later PDF gets a flag of its own, and the flag stays true when
                  // other pages follow the middle one.
                  auto arrived = std::make_shared<bool>(false);
                  QObject::connect(&preview, &vumo::app::TrayPreview::pageReady, &view,
                                   [arrived, middle](int page) { *arrived = *arrived || page == middle; });
                  start(
                      [pages, middle] {
                          // The view is a QML type, so its method is called by name. Mode 0 is Qt
                          // Quick's Beginning: the page is placed at the top.
                          QMetaObject::invokeMethod(pages, "positionViewAtIndex", Q_ARG(int, middle),
                                                    Q_ARG(int, 0));
                      },
                      [arrived] { return *arrived; },
                      [&, name, middle] {
                          report(name + QStringLiteral(", scrolled to page %1").arg(middle + 1));
                          showNext();
                      });
              });
    };
    // Queued, so the first request is made once exec() is running the timers and frames it waits
    // for.
    QTimer::singleShot(0, showNext);
    app.exec();
    return 0;
}
