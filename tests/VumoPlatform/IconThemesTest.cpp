#include "VumoPlatform/workspace/IconThemes.h"
#include "support/HeapInUse.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace vumo;

namespace icon_themes_test {

// Types the installed theme has a picture for, by the type's own name or its generic one, get that
// picture; the rest get the drawn document. Every answer is as large as asked, never more.
TEST(TypeIconTest, ThemePictureElseADrawnDocument) {
    const QImage drawn = platform::typeIcon(QStringLiteral("x-none/such-type"), 48);
    ASSERT_EQ(drawn.size(), QSize(48, 48));
    struct Row {
        const char* type;
        bool fromTheme;
    };
    const Row rows[] = {
        {"inode/directory", true},          // its own icon
        {"text/plain", true},               // the generic text icon
        {"application/octet-stream", true}, // the generic application icon
        {"image/heif", true},
        {"x-none/such-type", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.type);
        const QImage icon = platform::typeIcon(QString::fromLatin1(row.type), 48);
        EXPECT_FALSE(icon.isNull());
        EXPECT_LE(std::max(icon.width(), icon.height()), 48);
        EXPECT_EQ(icon != drawn, row.fromTheme);
    }
    EXPECT_NE(platform::typeIcon(QStringLiteral("inode/directory"), 48),
              platform::typeIcon(QStringLiteral("text/plain"), 48));
}

// Icon themes written into a data folder of their own, named as the only data folders while the
// fixture lives, with the system's MIME database linked in; the desktop's theme is the one Qt
// reports, as a desktop session sets it.
class IconThemeTree {
public:
    explicit IconThemeTree(const QString& desktopTheme)
        : m_dataDirs(qgetenv("XDG_DATA_DIRS")), m_dataHome(qgetenv("XDG_DATA_HOME")) {
        QDir().mkpath(m_root.filePath("share"));
        EXPECT_TRUE(QFile::link(QStandardPaths::locate(QStandardPaths::GenericDataLocation, "mime",
                                                       QStandardPaths::LocateDirectory),
                                m_root.filePath("share/mime")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_root.filePath("home")));
        qputenv("XDG_DATA_DIRS", QFile::encodeName(m_root.filePath("share")));
        QIcon::setThemeName(desktopTheme);
    }
    ~IconThemeTree() {
        qputenv("XDG_DATA_DIRS", m_dataDirs);
        qputenv("XDG_DATA_HOME", m_dataHome);
        QIcon::setThemeName(QString());
    }
    IconThemeTree(const IconThemeTree&) = delete;
    IconThemeTree& operator=(const IconThemeTree&) = delete;

    // A theme of 48-pixel pictures and scalable ones, each kind of icon in a folder of its own.
    void addTheme(const QString& name, const QByteArray& inherits = "hicolor") {
        write(themePath(name, "index.theme"),
              "[Icon Theme]\nName=" + name.toUtf8() + "\nInherits=" + inherits +
                  "\nDirectories=48x48/places,48x48/mimetypes,48x48/apps,scalable/apps\n\n"
                  "[48x48/places]\nSize=48\nType=Fixed\n\n[48x48/mimetypes]\nSize=48\nType=Fixed\n\n"
                  "[48x48/apps]\nSize=48\nType=Fixed\n\n"
                  "[scalable/apps]\nSize=16\nMinSize=8\nMaxSize=512\nType=Scalable\n");
    }
    void addPicture(const QString& theme, const QString& file, QColor colour) {
        QImage picture(48, 48, QImage::Format_ARGB32);
        picture.fill(colour);
        const QString path = themePath(theme, file);
        QDir().mkpath(QFileInfo(path).path());
        ASSERT_TRUE(picture.save(path));
    }
    // A symbolic icon as themes ship them: a dark grey shape.
    void addSymbolic(const QString& theme, const QString& file) {
        write(themePath(theme, file), R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16">
<rect width="16" height="16" fill="#2e3436"/></svg>)");
    }

private:
    QString themePath(const QString& theme, const QString& file) const {
        return m_root.filePath(QStringLiteral("share/icons/") + theme + QLatin1Char('/') + file);
    }
    static void write(const QString& path, const QByteArray& text) {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    QTemporaryDir m_root;
    QByteArray m_dataDirs;
    QByteArray m_dataHome;
};

// The colour at the picture's centre; empty for no picture.
std::string middle(const QImage& picture) {
    return picture.isNull()
               ? std::string()
               : QColor(picture.pixel(picture.width() / 2, picture.height() / 2)).name().toStdString();
}

// Each name goes through the desktop's theme, Adwaita and hicolor before the next name; symbolic
// forms only once no name is found, drawn light.
TEST(IconThemesTest, FallsBackThroughTheDesktopsThemeAdwaitaAndHicolorThenToSymbolicIcons) {
    // Qt names hicolor itself when no desktop names a theme.
    for (const char* desktop : {"Desk", "hicolor"}) {
        SCOPED_TRACE(desktop);
        IconThemeTree tree(QString::fromLatin1(desktop));
        tree.addTheme("Desk");
        tree.addTheme("Adwaita");
        tree.addTheme("hicolor", "");
        tree.addPicture("Desk", "48x48/mimetypes/video-x-generic.png", Qt::cyan);
        tree.addPicture("Adwaita", "48x48/mimetypes/video-x-generic.png", Qt::green);
        tree.addPicture("Adwaita", "48x48/places/folder.png", Qt::blue);
        tree.addPicture("Adwaita", "48x48/mimetypes/x-office-document.png", Qt::yellow);
        tree.addPicture("hicolor", "48x48/mimetypes/text-x-generic.png", Qt::red);
        tree.addPicture("hicolor", "48x48/apps/fixture-colour.png", Qt::magenta);
        tree.addSymbolic("hicolor", "scalable/apps/fixture-colour-symbolic.svg");
        tree.addSymbolic("Adwaita", "scalable/apps/fixture-symbolic-only-symbolic.svg");
        tree.addSymbolic("Adwaita", "48x48/mimetypes/inode-symlink-symbolic.svg");
        const bool desktopTheme = QByteArray(desktop) == "Desk";

        struct TypeRow {
            const char* type;
            QColor expected; // invalid: the drawn document
        };
        const TypeRow types[] = {
            {"inode/directory", Qt::blue},                              // generic name, from Adwaita
            {"application/pdf", Qt::yellow},                            // generic name, from Adwaita
            {"video/mp4", desktopTheme ? QColor(Qt::cyan) : Qt::green}, // the desktop's theme first
            {"audio/mpeg", Qt::red},                                    // the plain document, from hicolor
            {"inode/symlink", Qt::red}, // the plain document over the type's own symbolic icon
            {"x-none/such-type", QColor()},
        };
        const QImage drawn = platform::typeIcon(QStringLiteral("x-none/such-type"), 24);
        for (const auto& row : types) {
            SCOPED_TRACE(row.type);
            const QImage picture = platform::typeIcon(QString::fromLatin1(row.type), 24);
            ASSERT_FALSE(picture.isNull());
            EXPECT_EQ(picture.size(), QSize(24, 24));
            if (row.expected.isValid()) {
                EXPECT_EQ(middle(picture), row.expected.name().toStdString());
            } else {
                EXPECT_EQ(picture, drawn);
            }
        }

        struct AppRow {
            QStringList names;
            QColor expected; // invalid: none
        };
        const AppRow apps[] = {
            {{"fixture-colour"}, QColor(Qt::magenta)},      // its colour icon over its symbolic one
            {{"fixture-symbolic-only"}, QColor(Qt::white)}, // only symbolic: drawn light
            {{"no-such-app", "fixture-colour"}, QColor(Qt::magenta)},
            {{"no-such-app"}, QColor()},
        };
        for (const auto& row : apps) {
            SCOPED_TRACE(row.names.join(' ').toStdString());
            EXPECT_EQ(middle(platform::themeIcon(row.names, 24)),
                      row.expected.isValid() ? row.expected.name().toStdString() : std::string());
        }
    }
}

// An icon read at many sizes leaves nothing behind once its pictures are gone: no copy of each stays in
// Qt's global pixmap cache.
TEST(IconThemesTest, PicturesAreNotKeptBehindTheCallersBack) {
    IconThemeTree tree(QStringLiteral("hicolor"));
    tree.addTheme("hicolor", "");
    tree.addPicture("hicolor", "48x48/apps/fixture-colour.png", Qt::magenta);
    tree.addSymbolic("hicolor", "scalable/apps/fixture-drawn-symbolic.svg");
    // Once, so that what reading a picture sets up for good is there before the count.
    ASSERT_FALSE(platform::themeIcon({QStringLiteral("fixture-colour")}, 24).isNull());
    ASSERT_FALSE(platform::themeIcon({QStringLiteral("fixture-drawn-symbolic")}, 24).isNull());
    const std::size_t before = test::heapInUse();
    for (int edge = 8; edge < 48; ++edge) {
        ASSERT_EQ(platform::themeIcon({QStringLiteral("fixture-colour")}, edge).width(), edge);
        ASSERT_EQ(platform::themeIcon({QStringLiteral("fixture-drawn-symbolic")}, edge).width(), edge);
    }
    // Forty sizes of both, kept, would be some 250 KB.
    EXPECT_LT(double(test::heapInUse()) - double(before), 32'000);
}

} // namespace icon_themes_test
