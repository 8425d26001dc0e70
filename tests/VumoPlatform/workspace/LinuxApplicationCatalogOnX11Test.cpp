/*
 * Checks that a window on the X server counts as proof that an installed application runs, and
 * that the proof ends with the window. The desktop entries lie in a temporary XDG tree whose
 * environment is set before the tests start. Each row then opens a window carrying one identifying
 * property, over a connection separate from the catalogue, and asks about both entries while it is
 * open and about one after it has closed. A reachable X server is needed.
 */
#include <xcb/xcb.h>

#include "VumoPlatform/workspace/linux/LinuxApplicationCatalog.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace vumo;
using platform::LinuxApplicationCatalog;

namespace {

// GIO reads the XDG variables once, at its first use in the process.
struct XdgTree {
    QTemporaryDir root;
    XdgTree() {
        qputenv("XDG_DATA_HOME", QFile::encodeName(root.filePath("home")));
        qputenv("XDG_DATA_DIRS", QFile::encodeName(root.filePath("system")));
    }
};
XdgTree& tree() {
    static XdgTree instance;
    return instance;
}
// Initialising this constant calls tree() during static initialisation, so both variables are set
// before a test body can bring GIO into use. The comma expression only turns that call into a
// value.
const bool namedEarly = (tree(), true);

// The id doubles as file name and as Name. A failed ASSERT leaves only this helper, so the calling
// test would carry on without the entry.
void writeEntry(const QString& id, const QByteArray& extra) {
    const QString path =
        tree().root.filePath(QStringLiteral("home/applications/") + id + QStringLiteral(".desktop"));
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Desktop Entry]\nType=Application\nName=" + id.toUtf8() + "\nExec=/bin/true\n" + extra);
}

// A top-level window as another application's toolkit would make it, gone with the object.
class ForeignWindow {
public:
    // xcb_connect gives back a connection object even when it fails, hence the error check instead
    // of a null check. It is an EXPECT because a fatal assertion returns from its function, which
    // a constructor does not allow.
    ForeignWindow(const QByteArray& property, const QByteArray& value) {
        EXPECT_FALSE(xcb_connection_has_error(m_connection.get()));
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection.get())).data;
        m_window = xcb_generate_id(m_connection.get());
        xcb_create_window(m_connection.get(), XCB_COPY_FROM_PARENT, m_window, screen->root, 0, 0, 10, 10, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        const auto cookie = xcb_intern_atom(m_connection.get(), 0, property.size(), property.constData());
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> atom(
            xcb_intern_atom_reply(m_connection.get(), cookie, nullptr), &free);
        // WM_CLASS is by convention of type STRING, while the toolkit's id is stored as
        // UTF8_STRING. Format 8 makes the length a count of bytes, so embedded NULs are sent too.
        const bool isClass = property == "WM_CLASS";
        xcb_change_property(m_connection.get(), XCB_PROP_MODE_REPLACE, m_window, atom->atom,
                            isClass ? static_cast<xcb_atom_t>(XCB_ATOM_STRING) : atomNamed("UTF8_STRING"), 8,
                            value.size(), value.constData());
        xcb_map_window(m_connection.get(), m_window);
        sync();
    }
    // The body runs before the members are destroyed, so the connection is still open for the
    // destroy request and for the round trip that confirms it.
    ~ForeignWindow() {
        xcb_destroy_window(m_connection.get(), m_window);
        sync();
    }

private:
    xcb_atom_t atomNamed(const char* name) {
        const auto cookie = xcb_intern_atom(m_connection.get(), 0, std::strlen(name), name);
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> atom(
            xcb_intern_atom_reply(m_connection.get(), cookie, nullptr), &free);
        return atom->atom;
    }
    // A round trip: the server has carried out every request before the catalogue looks.
    void sync() {
        free(xcb_get_input_focus_reply(m_connection.get(), xcb_get_input_focus(m_connection.get()), nullptr));
    }

    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> m_connection{xcb_connect(nullptr, nullptr),
                                                                              &xcb_disconnect};
    xcb_window_t m_window = 0;
};

TEST(LinuxApplicationCatalogOnX11Test, AWindowNamingTheEntryMeansItRuns) {
    writeEntry("org.example.Viewer", "StartupWMClass=viewer-main\n");
    writeEntry("org.example.Gallery", "");
    struct Row {
        const char* name;
        QByteArray property;
        QByteArray value;
        const char* runningId; // none: neither entry runs
    };
    // WM_CLASS holds instance and class, each ended by NUL, so the byte count is passed
    // explicitly: "main" and "viewer-main" take 4 + 1 + 11 + 1 = 17. Without it the array would
    // stop at the first NUL. In the last row the two parts would spell an installed id if joined
    // by a dot, yet neither part matches alone.
    const std::vector<Row> rows{
        {"class names the id", "WM_CLASS", QByteArray("viewer\0org.example.Viewer\0", 26),
         "org.example.Viewer"},
        {"instance names the id, letter case aside", "WM_CLASS",
         QByteArray("org.example.gallery\0Gallery\0", 28), "org.example.Gallery"},
        {"class names the entry's window class", "WM_CLASS", QByteArray("main\0viewer-main\0", 17),
         "org.example.Viewer"},
        {"toolkit application id", "_GTK_APPLICATION_ID", "org.example.Gallery", "org.example.Gallery"},
        {"another application", "WM_CLASS", QByteArray("org.example\0Viewer\0", 19), nullptr},
    };
    const LinuxApplicationCatalog catalog;
    for (const auto& row : rows) {
        {
            const ForeignWindow window(row.property, row.value);
            for (const char* id : {"org.example.Viewer", "org.example.Gallery"}) {
                const bool expected = row.runningId && std::strcmp(row.runningId, id) == 0;
                EXPECT_EQ(catalog.isRunning(id), expected) << row.name << ": " << id;
            }
            // One look answers for both entries alike.
            const QSet<QString> expected = row.runningId ? QSet<QString>{row.runningId} : QSet<QString>{};
            EXPECT_EQ(catalog.runningSnapshot({"org.example.Viewer", "org.example.Gallery"}).ids, expected)
                << row.name;
        }
        // The block above has ended, so the window is already destroyed on the server. The row
        // without a match falls back to an id that must be idle anyway.
        EXPECT_FALSE(catalog.isRunning(row.runningId ? row.runningId : "org.example.Viewer"))
            << row.name << ": after the window closed";
    }
}

} // namespace
