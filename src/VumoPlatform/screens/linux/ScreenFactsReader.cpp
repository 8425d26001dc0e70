/*
 * Builds a screen's facts from Qt, with coordinates measured from the primary screen. Only the
 * display number needs more: the X server is searched for an output with the screen's name, and a
 * hash of that name serves when none is found.
 */
#include "VumoPlatform/screens/linux/ScreenFactsReader.h"

#include "VumoPlatform/screens/ScreenCoordinates.h"

#include <QGuiApplication>
#include <QScreen>

#include <xcb/randr.h>
#include <xcb/xcb.h>

#include <cmath>
#include <cstdlib>
#include <memory>

namespace vumo::platform {

namespace {

// xcb hands replies over as malloc'ed memory that the caller must release with free.
template <typename T>
using XcbReply = std::unique_ptr<T, decltype(&std::free)>;

// The RandR output whose name is the screen's, or 0. A few round trips to the local X server.
std::uint32_t randrOutput(const QString& screenName) {
    // Null when Qt runs on a platform other than X11, such as Wayland; the 0 returned then makes
    // read() use the name's hash.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) {
        return 0;
    }
    // This reply belongs to xcb's own cache and must not be freed, hence the plain pointer.
    const xcb_query_extension_reply_t* randr = xcb_get_extension_data(connection, &xcb_randr_id);
    if (!randr || !randr->present) {
        return 0;
    }
    const QByteArray wanted = screenName.toUtf8();
    for (auto roots = xcb_setup_roots_iterator(xcb_get_setup(connection)); roots.rem;
         xcb_screen_next(&roots)) {
        // The "current" request returns what the server already knows, without making it probe the
        // hardware for outputs.
        XcbReply<xcb_randr_get_screen_resources_current_reply_t> resources(
            xcb_randr_get_screen_resources_current_reply(
                connection, xcb_randr_get_screen_resources_current(connection, roots.data->root), nullptr),
            &std::free);
        if (!resources) {
            continue;
        }
        const xcb_randr_output_t* outputs = xcb_randr_get_screen_resources_current_outputs(resources.get());
        const int count = xcb_randr_get_screen_resources_current_outputs_length(resources.get());
        for (int i = 0; i < count; ++i) {
            XcbReply<xcb_randr_get_output_info_reply_t> info(
                xcb_randr_get_output_info_reply(
                    connection,
                    xcb_randr_get_output_info(connection, outputs[i], resources->config_timestamp), nullptr),
                &std::free);
            // An output that gives no reply is skipped, so the rest can still match.
            if (!info) {
                continue;
            }
            // The name in the reply has no terminating zero, so its length must be passed.
            const QByteArray name(reinterpret_cast<const char*>(xcb_randr_get_output_info_name(info.get())),
                                  xcb_randr_get_output_info_name_length(info.get()));
            if (name == wanted && outputs[i] != 0) {
                return outputs[i];
            }
        }
    }
    return 0;
}

} // namespace

ScreenFacts ScreenFactsReader::read(const QScreen& screen) {
    const QScreen* primary = QGuiApplication::primaryScreen();
    // Without a primary screen the screen is measured from itself, which puts its frame's origin
    // at (0, 0).
    const ScreenCoordinates coordinates(primary ? QRectF(primary->geometry()) : QRectF(screen.geometry()));
    ScreenFacts facts;
    const std::uint32_t output = randrOutput(screen.name());
    facts.displayID = output != 0 ? output : displayID(screen.name());
    // With a 1920x1080 primary at (0, 0), a 1280x1024 screen at Qt's (1920, 0) gets the origin
    // (1920, 56), as 1080 - 1024 = 56.
    facts.frame = coordinates.fromQt(QRectF(screen.geometry()));
    facts.visibleFrame = coordinates.fromQt(QRectF(screen.availableGeometry()));
    facts.backingScaleFactor = screen.devicePixelRatio();
    const double rate = screen.refreshRate();
    // 59.94 rounds to 60 and 143.86 to 144; a rate that is below 1, infinite or not a number gives
    // 60.
    facts.maximumFramesPerSecond = std::isfinite(rate) && rate >= 1 ? std::llround(rate) : 60;
    return facts;
}

std::uint32_t ScreenFactsReader::displayID(const QString& screenName) {
    // FNV-1a over the UTF-8 name: the same name gives the same number in every run.
    std::uint32_t hash = 2166136261u;
    for (const char c : screenName.toUtf8()) {
        // The cast keeps bytes above 127 from being sign-extended into the upper bits; the
        // unsigned product wraps modulo 2^32.
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    }
    // 0 means "no display number", which would cost the screen its notch.
    return hash != 0 ? hash : 1;
}

} // namespace vumo::platform
