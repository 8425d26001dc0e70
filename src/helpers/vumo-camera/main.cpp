// vumo-camera: the Desk mirror's camera helper of VumoNotch, on GStreamer.
//   vumo-camera status          prints "authorized", "denied" or "noCamera" for the default camera
//   vumo-camera capture <edge>  turns the default camera on; with its first picture writes the line
//                               "vumo-camera <edge>", then one picture after another: the centre
//                               square of the camera's picture, upright, <edge> pixels square, as
//                               4-byte BGRA pixels row by row (opaque). Runs until standard input closes or
//                               SIGTERM; the camera is off when it exits.
// Exit status: 0 done, 1 wrong use, 2 the camera failed, 3 no camera.
#include "helpers/vumo-camera/Logging.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>

#include <glib-unix.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

using vumo::camera::helperLog;

enum ExitStatus { done = 0, wrongUse = 1, cameraFailed = 2, noCamera = 3 };

// The desktop's first video input that gives raw pictures: what the desktop's camera programs open
// by default. The caller owns it; null when there is none.
GstDevice* defaultCamera() {
    GstDeviceMonitor* monitor = gst_device_monitor_new();
    GstCaps* raw = gst_caps_new_empty_simple("video/x-raw");
    gst_device_monitor_add_filter(monitor, "Video/Source", raw);
    gst_caps_unref(raw);
    // Probed once, never started: stopping a started PipeWire provider frees its objects twice
    // (GStreamer 1.22 with PipeWire 0.3.65).
    GstDevice* chosen = nullptr;
    GList* devices = gst_device_monitor_get_devices(monitor);
    if (devices) {
        chosen = GST_DEVICE(gst_object_ref(devices->data));
    }
    g_list_free_full(devices, gst_object_unref);
    gst_object_unref(monitor);
    return chosen;
}

// Video4Linux devices are named by their device node; other sources (PipeWire) hand out access
// themselves and have none to check.
std::string deviceNode(GstDevice* device) {
    std::string node;
    if (std::string_view(G_OBJECT_TYPE_NAME(device)) != "GstV4l2Device") {
        return node;
    }
    GstStructure* properties = gst_device_get_properties(device);
    if (properties) {
        const gchar* path = gst_structure_get_string(properties, "device.path");
        if (path && path[0] == '/') {
            node = path;
        }
        gst_structure_free(properties);
    }
    return node;
}

const char* accessOf(GstDevice* device) {
    if (!device) {
        return "noCamera";
    }
    const std::string node = deviceNode(device);
    if (node.empty()) {
        return "authorized";
    }
    // Opening the node asks the system the question the camera's first picture would, without
    // turning the camera or its light on.
    const int fd = ::open(node.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
        return "authorized";
    }
    return errno == ENOENT || errno == ENODEV || errno == ENXIO ? "noCamera" : "denied";
}

bool writeAll(const void* data, std::size_t size) {
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = ::write(STDOUT_FILENO, bytes, size);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        bytes += written;
        size -= std::size_t(written);
    }
    return true;
}

struct Capture {
    GMainLoop* loop = nullptr;
    int edge = 0;
    bool headerWritten = false;
    std::atomic<int> status{done};

    void finish(int exitStatus) {
        status = exitStatus;
        g_main_loop_quit(loop);
    }
};

// On the pipeline's streaming thread: each picture straight to the reader. A reader that has gone
// ends the capture.
GstFlowReturn onPicture(GstAppSink* sink, gpointer data) {
    auto& capture = *static_cast<Capture*>(data);
    GstSample* sample = gst_app_sink_pull_sample(sink);
    if (!sample) {
        return GST_FLOW_EOS;
    }
    const std::size_t frameBytes = std::size_t(capture.edge) * std::size_t(capture.edge) * 4;
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    GstMapInfo map;
    bool written = true;
    if (buffer && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
        if (map.size >= frameBytes) {
            if (!capture.headerWritten) {
                const std::string header = "vumo-camera " + std::to_string(capture.edge) + "\n";
                written = writeAll(header.data(), header.size());
                capture.headerWritten = true;
            }
            written = written && writeAll(map.data, frameBytes);
        }
        gst_buffer_unmap(buffer, &map);
    }
    gst_sample_unref(sample);
    if (!written) {
        capture.finish(done);
        return GST_FLOW_EOS;
    }
    return GST_FLOW_OK;
}

gboolean onBusMessage(GstBus*, GstMessage* message, gpointer data) {
    auto& capture = *static_cast<Capture*>(data);
    if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
        GError* error = nullptr;
        gst_message_parse_error(message, &error, nullptr);
        qCWarning(helperLog, "the camera failed: %s", error ? error->message : "no reason given");
        g_clear_error(&error);
        capture.finish(cameraFailed);
    } else if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS) {
        qCWarning(helperLog, "the camera stopped sending pictures");
        capture.finish(cameraFailed);
    }
    return G_SOURCE_CONTINUE;
}

gboolean onInput(gint fd, GIOCondition, gpointer data) {
    char buffer[64];
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN)) {
        static_cast<Capture*>(data)->finish(done);
    }
    // Kept until the loop has stopped; removed with the others.
    return G_SOURCE_CONTINUE;
}

gboolean onTerminate(gpointer data) {
    static_cast<Capture*>(data)->finish(done);
    return G_SOURCE_CONTINUE;
}

GstElement* element(GstElement* pipeline, const char* factory) {
    GstElement* made = gst_element_factory_make(factory, nullptr);
    if (made) {
        gst_bin_add(GST_BIN(pipeline), made);
    } else {
        qCWarning(helperLog, "GStreamer has no %s element", factory);
    }
    return made;
}

int capture(GstDevice* device, int edge) {
    GstElement* pipeline = gst_pipeline_new("mirror");
    GstElement* source = gst_device_create_element(device, "camera");
    if (!source) {
        qCWarning(helperLog, "the camera's source could not be made");
        gst_object_unref(pipeline);
        return cameraFailed;
    }
    // A PipeWire camera takes its buffers back when the stream stops or changes; a copy keeps what
    // goes down the pipeline valid.
    if (g_object_class_find_property(G_OBJECT_GET_CLASS(source), "always-copy")) {
        g_object_set(source, "always-copy", TRUE, nullptr);
    }
    gst_bin_add(GST_BIN(pipeline), source);
    // Crop to the centre square and shrink before converting, so the conversion touches only the
    // pixels that are drawn.
    GstElement* raw = element(pipeline, "capsfilter");
    GstElement* crop = element(pipeline, "aspectratiocrop");
    GstElement* scale = element(pipeline, "videoscale");
    GstElement* convert = element(pipeline, "videoconvert");
    GstElement* sized = element(pipeline, "capsfilter");
    GstElement* sink = element(pipeline, "appsink");
    if (!raw || !crop || !scale || !convert || !sized || !sink) {
        gst_object_unref(pipeline);
        return cameraFailed;
    }
    GstCaps* rawCaps = gst_caps_new_empty_simple("video/x-raw");
    g_object_set(raw, "caps", rawCaps, nullptr);
    gst_caps_unref(rawCaps);
    g_object_set(crop, "aspect-ratio", 1, 1, nullptr);
    GstCaps* sizedCaps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGRA", "width",
                                             G_TYPE_INT, edge, "height", G_TYPE_INT, edge,
                                             "pixel-aspect-ratio", GST_TYPE_FRACTION, 1, 1, nullptr);
    g_object_set(sized, "caps", sizedCaps, nullptr);
    gst_caps_unref(sizedCaps);
    // Only the newest picture matters: a slow reader makes the helper skip pictures, never queue them.
    g_object_set(sink, "sync", FALSE, "max-buffers", 1, "drop", TRUE, nullptr);
    if (!gst_element_link_many(source, raw, crop, scale, convert, sized, sink, nullptr)) {
        qCWarning(helperLog, "the camera's pictures cannot be cropped and scaled");
        gst_object_unref(pipeline);
        return cameraFailed;
    }

    Capture state;
    state.loop = g_main_loop_new(nullptr, FALSE);
    state.edge = edge;
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = onPicture;
    gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, &state, nullptr);
    GstBus* bus = gst_element_get_bus(pipeline);
    const guint busWatch = gst_bus_add_watch(bus, onBusMessage, &state);
    gst_object_unref(bus);
    const guint inputWatch =
        g_unix_fd_add(STDIN_FILENO, GIOCondition(G_IO_IN | G_IO_HUP | G_IO_ERR), onInput, &state);
    const guint termWatch = g_unix_signal_add(SIGTERM, onTerminate, &state);
    const guint intWatch = g_unix_signal_add(SIGINT, onTerminate, &state);

    if (gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        qCWarning(helperLog, "the camera does not come on");
        state.status = cameraFailed;
    } else {
        g_main_loop_run(state.loop);
    }
    // Off before exit, so the camera and its light are released at once.
    gst_element_set_state(pipeline, GST_STATE_NULL);
    g_source_remove(busWatch);
    g_source_remove(inputWatch);
    g_source_remove(termWatch);
    g_source_remove(intWatch);
    gst_object_unref(pipeline);
    g_main_loop_unref(state.loop);
    return state.status;
}

} // namespace

int main(int argc, char** argv) {
    // Never outlive the application; a parent gone before this line leaves us adopted.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() == 1) {
        return wrongUse;
    }
    // A reader that closes its end makes writes fail instead of killing us.
    std::signal(SIGPIPE, SIG_IGN);

    const std::string_view command = argc > 1 ? argv[1] : "";
    int edge = 0;
    if (command == "capture" && argc == 3) {
        char* end = nullptr;
        const long value = std::strtol(argv[2], &end, 10);
        edge = end && *end == '\0' && value >= 16 && value <= 1024 ? int(value) : 0;
    }
    if (!(command == "status" && argc == 2) && edge == 0) {
        qCWarning(helperLog, "use: vumo-camera status | vumo-camera capture <edge 16-1024>");
        return wrongUse;
    }

    gst_init(nullptr, nullptr);
    GstDevice* device = defaultCamera();
    int status = done;
    if (command == "status") {
        std::puts(accessOf(device));
    } else {
        status = device ? capture(device, edge) : noCamera;
    }
    if (device) {
        gst_object_unref(device);
    }
    return status;
}
