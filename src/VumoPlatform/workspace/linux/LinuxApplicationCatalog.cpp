// GLib before Qt: its headers use `signals` as a name.
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#include <xcb/xcb.h>

#include "VumoPlatform/workspace/linux/LinuxApplicationCatalog.h"

#include "VumoPlatform/support/Logging.h"
#include "VumoPlatform/support/Xcb.h"
#include "VumoPlatform/workspace/IconThemes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QIcon>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace vumo::platform {

namespace {

template <typename T>
struct GObjectDeleter {
    void operator()(T* object) const { g_object_unref(object); }
};
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectDeleter<T>>;

QString fromUtf8(const char* text) {
    return text ? QString::fromUtf8(text) : QString();
}

QString idOfDesktopId(const QString& desktopId) {
    return desktopId.endsWith(QLatin1String(".desktop")) ? desktopId.chopped(8) : desktopId;
}

QStringList dataFolders() {
    QStringList folders{fromUtf8(g_get_user_data_dir())};
    for (const char* const* dir = g_get_system_data_dirs(); *dir; ++dir) {
        folders.append(fromUtf8(*dir));
    }
    return folders;
}

// The desktop-file id of a file: its path under an "applications" folder of the data folders with
// "/" turned into "-", else its plain name.
QString idOfFile(const QString& path) {
    const QString clean = QDir::cleanPath(path);
    for (const QString& folder : dataFolders()) {
        const QString prefix = QDir::cleanPath(folder + QStringLiteral("/applications")) + QLatin1Char('/');
        if (clean.startsWith(prefix)) {
            return idOfDesktopId(clean.mid(prefix.size()).replace(QLatin1Char('/'), QLatin1Char('-')));
        }
    }
    return idOfDesktopId(QFileInfo(clean).fileName());
}

QString displayName(GAppInfo* info) {
    return fromUtf8(g_app_info_get_name(info)).remove(QStringLiteral(".app"));
}

// An entry that may be shown and run: by the desktop-entry rules `Hidden=true` means deleted, and an
// application needs a command, unless the bus starts it.
bool isUsable(GDesktopAppInfo* entry) {
    if (g_desktop_app_info_get_is_hidden(entry)) {
        return false;
    }
    gchar* exec = g_desktop_app_info_get_string(entry, "Exec");
    const bool hasCommand = exec && *exec;
    g_free(exec);
    return hasCommand || g_desktop_app_info_get_boolean(entry, "DBusActivatable");
}

GObjectPtr<GDesktopAppInfo> entryAt(const QString& path) {
    GObjectPtr<GDesktopAppInfo> entry(
        g_desktop_app_info_new_from_filename(QFile::encodeName(path).constData()));
    return entry && isUsable(entry.get()) ? std::move(entry) : nullptr;
}

// Whether a file of the desktop-file id lies in an "applications" folder of the data folders, each
// "-" of the id standing for itself or for a subfolder.
bool anyFileHasId(const QString& id) {
    const QStringList parts = id.split(QLatin1Char('-'));
    // Beyond a few dashes only the plain name is tried: ids nest a folder or two at most.
    const int dashes = parts.size() <= 5 ? static_cast<int>(parts.size()) - 1 : 0;
    for (const QString& folder : dataFolders()) {
        for (int slashes = 0; slashes < (1 << dashes); ++slashes) {
            QString relative = parts.front();
            for (int i = 1; i < parts.size(); ++i) {
                relative +=
                    (i - 1 < dashes && (slashes >> (i - 1)) & 1 ? QLatin1Char('/') : QLatin1Char('-'));
                relative += parts[i];
            }
            if (QFileInfo(folder + QStringLiteral("/applications/") + relative + QStringLiteral(".desktop"))
                    .isFile()) {
                return true;
            }
        }
    }
    return false;
}

GObjectPtr<GDesktopAppInfo> entryWithId(const QString& id) {
    const QByteArray desktopId = (id + QStringLiteral(".desktop")).toUtf8();
    GObjectPtr<GDesktopAppInfo> entry(g_desktop_app_info_new(desktopId.constData()));
    return entry && isUsable(entry.get()) ? std::move(entry) : nullptr;
}

QString absoluteProgram(const QString& program) {
    if (program.isEmpty() || QDir::isAbsolutePath(program)) {
        return program;
    }
    gchar* found = g_find_program_in_path(QFile::encodeName(program).constData());
    const QString path = found ? QFile::decodeName(found) : QString();
    g_free(found);
    return path;
}

// The program an entry runs: its TryExec, else the first word of its Exec, as an absolute path.
QString programOf(GDesktopAppInfo* entry) {
    gchar* tryExec = g_desktop_app_info_get_string(entry, "TryExec");
    QString program = fromUtf8(tryExec);
    g_free(tryExec);
    if (program.isEmpty()) {
        program = fromUtf8(g_app_info_get_executable(G_APP_INFO(entry)));
    }
    return absoluteProgram(program);
}

// An X display name without its screen and without the "unix" that names the local socket: ":0.0",
// "unix:0" and ":0" are the same display.
QByteArray displayOnly(QByteArray display) {
    if (display.startsWith("unix:")) {
        display.remove(0, 4);
    }
    const qsizetype colon = display.lastIndexOf(':');
    const qsizetype dot = display.indexOf('.', colon + 1);
    return colon >= 0 && dot > colon ? display.left(dot) : display;
}

// The display a process was started on: its DISPLAY when it started, none when it had none or its
// environment cannot be read.
QByteArray processDisplay(int procFd, const std::string& folder) {
    const int environment = openat(procFd, (folder + "/environ").c_str(), O_RDONLY | O_CLOEXEC);
    if (environment < 0) {
        return {};
    }
    QByteArray text;
    char chunk[8192];
    // An environment is rarely more than a few KiB; a huge one is read no further than 1 MiB.
    for (ssize_t got; text.size() < (1 << 20) && (got = read(environment, chunk, sizeof chunk)) > 0;) {
        text.append(chunk, got);
    }
    close(environment);
    for (const QByteArray& variable : text.split('\0')) {
        if (variable.startsWith("DISPLAY=")) {
            return displayOnly(variable.mid(8));
        }
    }
    return {};
}

// Those of `programs` that a process of this user on `display` (none: a process without one) runs as
// its executable, or as the script an interpreter runs: the same program on another X display is
// another session's. A zombie has neither an executable nor a command line, so it never counts. Plain
// system calls, and one pass over the processes for all the programs asked about.
QSet<QByteArray> userProcessPrograms(const QSet<QByteArray>& programs, const QByteArray& display) {
    QSet<QByteArray> found;
    const uid_t user = getuid();
    struct DirCloser {
        void operator()(DIR* folder) const { closedir(folder); }
    };
    std::unique_ptr<DIR, DirCloser> proc(opendir("/proc"));
    if (!proc) {
        return found;
    }
    const int procFd = dirfd(proc.get());
    char buffer[4096];
    // Takes the asked-for copy, as `program` may only borrow the buffer. The environment is read
    // only for a process that runs a wanted program.
    std::string folder;
    std::optional<bool> onDisplay;
    const auto see = [&](const QByteArray& program) {
        const auto wanted = programs.constFind(program);
        if (wanted == programs.cend() || found.contains(*wanted)) {
            return;
        }
        if (!onDisplay) {
            onDisplay = processDisplay(procFd, folder) == display;
        }
        if (*onDisplay) {
            found.insert(*wanted);
        }
    };
    while (found.size() < programs.size()) {
        const dirent* entry = readdir(proc.get());
        if (entry == nullptr) {
            break;
        }
        if (entry->d_name[0] < '1' || entry->d_name[0] > '9') {
            continue;
        }
        struct stat facts {};
        if (fstatat(procFd, entry->d_name, &facts, 0) != 0 || facts.st_uid != user) {
            continue;
        }
        folder = entry->d_name;
        onDisplay.reset();
        const ssize_t linkLength = readlinkat(procFd, (folder + "/exe").c_str(), buffer, sizeof buffer);
        if (linkLength > 0) {
            see(QByteArray::fromRawData(buffer, linkLength));
        }
        const int commandLine = openat(procFd, (folder + "/cmdline").c_str(), O_RDONLY | O_CLOEXEC);
        if (commandLine < 0) {
            continue;
        }
        const ssize_t length = read(commandLine, buffer, sizeof buffer);
        close(commandLine);
        // The first two arguments: the program itself, or an interpreter and its script.
        const QByteArray arguments = length > 0 ? QByteArray::fromRawData(buffer, length) : QByteArray();
        const qsizetype firstEnd = arguments.indexOf('\0');
        if (firstEnd < 0) {
            continue;
        }
        see(QByteArray::fromRawData(buffer, firstEnd));
        const qsizetype secondEnd = arguments.indexOf('\0', firstEnd + 1);
        if (secondEnd > firstEnd) {
            see(QByteArray::fromRawData(buffer + firstEnd + 1, secondEnd - firstEnd - 1));
        }
    }
    return found;
}

// The names the top-level windows go by (children of a root window, and the clients a window manager
// lists): the parts of their WM_CLASS and their toolkit application ids, case-folded. One connection,
// with every property asked for before the first answer is awaited.
QSet<QString> topLevelWindowNames() {
    QSet<QString> names;
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        return names;
    }
    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection(xcb_connect(nullptr, nullptr),
                                                                            &xcb_disconnect);
    xcb_connection_t* const x = connection.get();
    if (xcb_connection_has_error(x)) {
        return names;
    }
    // Atoms no client made yet name no property of any window.
    const auto existingAtom = [x](std::string_view name) {
        return xcb_intern_atom(x, 1, static_cast<std::uint16_t>(name.size()), name.data());
    };
    const auto applicationIdCookie = existingAtom("_GTK_APPLICATION_ID");
    const auto clientListCookie = existingAtom("_NET_CLIENT_LIST");
    const auto atomOf = [x](xcb_intern_atom_cookie_t cookie) {
        const xcb::Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(x, cookie, nullptr));
        return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    };
    const xcb_atom_t applicationId = atomOf(applicationIdCookie);
    const xcb_atom_t clientList = atomOf(clientListCookie);
    std::vector<xcb_query_tree_cookie_t> trees;
    std::vector<xcb_get_property_cookie_t> clientLists;
    for (auto screens = xcb_setup_roots_iterator(xcb_get_setup(x)); screens.rem; xcb_screen_next(&screens)) {
        trees.push_back(xcb_query_tree(x, screens.data->root));
        if (clientList != XCB_ATOM_NONE) {
            clientLists.push_back(
                xcb_get_property(x, 0, screens.data->root, clientList, XCB_GET_PROPERTY_TYPE_ANY, 0, 256));
        }
    }
    std::vector<xcb_window_t> windows;
    for (const xcb_query_tree_cookie_t cookie : trees) {
        const xcb::Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(x, cookie, nullptr));
        if (tree) {
            const xcb_window_t* children = xcb_query_tree_children(tree.get());
            windows.insert(windows.end(), children, children + xcb_query_tree_children_length(tree.get()));
        }
    }
    for (const xcb_get_property_cookie_t cookie : clientLists) {
        const xcb::Reply<xcb_get_property_reply_t> clients(xcb_get_property_reply(x, cookie, nullptr));
        if (clients && clients->format == 32) {
            const auto* ids = static_cast<const xcb_window_t*>(xcb_get_property_value(clients.get()));
            windows.insert(windows.end(), ids, ids + xcb_get_property_value_length(clients.get()) / 4);
        }
    }
    std::vector<xcb_get_property_cookie_t> asked;
    for (const xcb_window_t window : windows) {
        for (const xcb_atom_t property : {static_cast<xcb_atom_t>(XCB_ATOM_WM_CLASS), applicationId}) {
            if (property != XCB_ATOM_NONE) {
                asked.push_back(xcb_get_property(x, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 256));
            }
        }
    }
    for (const xcb_get_property_cookie_t cookie : asked) {
        const xcb::Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(x, cookie, nullptr));
        if (!reply || reply->type == XCB_ATOM_NONE) {
            continue;
        }
        const QByteArray value(static_cast<const char*>(xcb_get_property_value(reply.get())),
                               xcb_get_property_value_length(reply.get()));
        for (const QByteArray& part : value.split('\0')) {
            if (!part.isEmpty()) {
                names.insert(QString::fromUtf8(part).toCaseFolded());
            }
        }
    }
    return names;
}

} // namespace

std::vector<InstalledApplication> LinuxApplicationCatalog::installed() const {
    std::vector<InstalledApplication> applications;
    GList* all = g_app_info_get_all();
    for (GList* item = all; item; item = item->next) {
        auto* info = static_cast<GAppInfo*>(item->data);
        if (G_IS_DESKTOP_APP_INFO(info) && g_app_info_should_show(info) &&
            isUsable(G_DESKTOP_APP_INFO(info))) {
            applications.push_back({idOfDesktopId(fromUtf8(g_app_info_get_id(info))), displayName(info),
                                    fromUtf8(g_desktop_app_info_get_filename(G_DESKTOP_APP_INFO(info)))});
        }
    }
    g_list_free_full(all, g_object_unref);
    return applications;
}

std::optional<InstalledApplication> LinuxApplicationCatalog::describe(const QString& path) const {
    const auto entry = entryAt(path);
    if (!entry) {
        return std::nullopt;
    }
    return InstalledApplication{idOfFile(path), displayName(G_APP_INFO(entry.get())), QDir::cleanPath(path)};
}

std::optional<QString> LinuxApplicationCatalog::resolve(const QString& id, const QString& storedPath) const {
    if (!id.isEmpty()) {
        if (const auto entry = entryWithId(id)) {
            return fromUtf8(g_desktop_app_info_get_filename(entry.get()));
        }
        // The id's entry was withdrawn (Hidden) or spoilt: the app is gone, whatever file was stored.
        if (anyFileHasId(id)) {
            return std::nullopt;
        }
    }
    // An entry chosen from outside the data folders is known by its file alone.
    if (!storedPath.isEmpty() && entryAt(storedPath)) {
        return storedPath;
    }
    return std::nullopt;
}

bool LinuxApplicationCatalog::launch(const QString& path) {
    const auto entry = entryAt(path);
    if (!entry) {
        qCWarning(platformLog) << "Cannot launch" << path << "- not a usable desktop entry";
        return false;
    }
    GError* error = nullptr;
    const GObjectPtr<GAppLaunchContext> context(g_app_launch_context_new());
    if (!g_app_info_launch(G_APP_INFO(entry.get()), nullptr, context.get(), &error)) {
        qCWarning(platformLog) << "Cannot launch" << path << "-"
                               << (error ? error->message : "unknown error");
        g_clear_error(&error);
        return false;
    }
    return true;
}

QImage LinuxApplicationCatalog::icon(const QString& path, int edgePixels) const {
    const auto entry = entryAt(path);
    GIcon* icon = entry ? g_app_info_get_icon(G_APP_INFO(entry.get())) : nullptr;
    if (!icon || edgePixels <= 0) {
        return {};
    }
    if (G_IS_FILE_ICON(icon)) {
        gchar* file = g_file_get_path(g_file_icon_get_file(G_FILE_ICON(icon)));
        const QString iconPath = file ? QFile::decodeName(file) : QString();
        g_free(file);
        const QIcon picture(iconPath);
        return iconPath.isEmpty() || picture.isNull() ? QImage()
                                                      : picture.pixmap(edgePixels, edgePixels).toImage();
    }
    if (G_IS_THEMED_ICON(icon)) {
        QStringList names;
        for (const gchar* const* name = g_themed_icon_get_names(G_THEMED_ICON(icon)); *name; ++name) {
            names.append(fromUtf8(*name));
        }
        return themeIcon(names, edgePixels);
    }
    return {};
}

RunningSnapshot LinuxApplicationCatalog::runningSnapshot(const QStringList& ids) const {
    RunningSnapshot snapshot;
    if (ids.isEmpty()) {
        return snapshot;
    }
    // An application runs when a window goes by its id or by its entry's window class, else when a
    // process runs its entry's program.
    const QSet<QString> windows = topLevelWindowNames();
    QHash<QByteArray, QStringList> idsByProgram;
    for (const QString& id : ids) {
        const auto entry = entryWithId(id);
        QStringList names{id};
        if (entry) {
            const char* windowClass = g_desktop_app_info_get_startup_wm_class(entry.get());
            if (windowClass && *windowClass) {
                names.append(QString::fromUtf8(windowClass));
            }
        }
        if (std::any_of(names.begin(), names.end(),
                        [&](const QString& name) { return windows.contains(name.toCaseFolded()); })) {
            snapshot.ids.insert(id);
            continue;
        }
        const QString program = entry ? programOf(entry.get()) : QString();
        if (!program.isEmpty()) {
            idsByProgram[QFile::encodeName(program)].append(id);
        }
    }
    if (!idsByProgram.isEmpty()) {
        const QList<QByteArray> programs = idsByProgram.keys();
        const QByteArray display = displayOnly(qgetenv("DISPLAY"));
        for (const QByteArray& program : userProcessPrograms({programs.begin(), programs.end()}, display)) {
            for (const QString& id : idsByProgram.value(program)) {
                snapshot.ids.insert(id);
            }
        }
    }
    return snapshot;
}

} // namespace vumo::platform
