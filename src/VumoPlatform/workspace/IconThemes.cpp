#include "VumoPlatform/workspace/IconThemes.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QImageReader>
#include <QMimeDatabase>
#include <QPainter>
#include <QPainterPath>
#include <QStandardPaths>

#include <algorithm>
#include <climits>
#include <map>
#include <optional>
#include <vector>

namespace vumo::platform {

namespace {

constexpr QLatin1String hicolor("hicolor");
constexpr QLatin1String symbolicSuffix("-symbolic");

enum class SizeKind { fixed, scalable, threshold };

// A folder of a theme that exists on disk, with the icon sizes in pixels its pictures serve.
struct ThemeDirectory {
    QString path;
    SizeKind kind = SizeKind::threshold;
    int size = 0;
    int minSize = 0;
    int maxSize = 0;
    int threshold = 0;
};

struct IconTheme {
    QStringList roots;
    std::vector<ThemeDirectory> directories;
    QStringList inherits;
};

using IndexGroups = std::map<QString, std::map<QString, QString>>;

// An index.theme's groups and their keys; lines that are neither are skipped.
IndexGroups readIndex(const QString& path) {
    IndexGroups groups;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return groups;
    }
    // hicolor's index, the largest, is some 30 KiB.
    const QByteArray text = file.read(1 << 20);
    QString group;
    for (const QByteArray& raw : text.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            group = line.mid(1, line.size() - 2);
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (!group.isEmpty() && equals > 0 && !line.startsWith(QLatin1Char('#'))) {
            groups[group][line.left(equals).trimmed()] = line.mid(equals + 1).trimmed();
        }
    }
    return groups;
}

QStringList listValue(const std::map<QString, QString>& keys, const char* key) {
    const auto found = keys.find(QLatin1String(key));
    QStringList values;
    if (found != keys.end()) {
        for (const QString& value : found->second.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            values.append(value.trimmed());
        }
    }
    return values;
}

int intValue(const std::map<QString, QString>& keys, const char* key, int fallback) {
    const auto found = keys.find(QLatin1String(key));
    bool ok = false;
    const int value = found == keys.end() ? 0 : found->second.toInt(&ok);
    return ok ? value : fallback;
}

// A theme by its folder name, split over any of the icon folders; its index is the first folder's
// that has one. None without an index.
std::optional<IconTheme> readTheme(const QStringList& iconFolders, const QString& name) {
    QStringList roots;
    for (const QString& folder : iconFolders) {
        if (QFileInfo(folder + QLatin1Char('/') + name).isDir()) {
            roots.append(folder + QLatin1Char('/') + name);
        }
    }
    const auto indexRoot = std::find_if(roots.begin(), roots.end(), [](const QString& root) {
        return QFileInfo(root + QStringLiteral("/index.theme")).isFile();
    });
    if (indexRoot == roots.end()) {
        return std::nullopt;
    }
    const IndexGroups groups = readIndex(*indexRoot + QStringLiteral("/index.theme"));
    const auto head = groups.find(QStringLiteral("Icon Theme"));
    if (head == groups.end()) {
        return std::nullopt;
    }
    IconTheme theme;
    theme.roots = roots;
    theme.inherits = listValue(head->second, "Inherits");
    QStringList subfolders =
        listValue(head->second, "Directories") + listValue(head->second, "ScaledDirectories");
    subfolders.removeDuplicates();
    for (const QString& subfolder : subfolders) {
        const auto keys = groups.find(subfolder);
        const int size = keys == groups.end() ? 0 : intValue(keys->second, "Size", 0);
        if (size <= 0) {
            continue;
        }
        // Pictures for a doubled scale are twice the size in pixels.
        const int scale = std::max(1, intValue(keys->second, "Scale", 1));
        ThemeDirectory directory;
        const QString type =
            keys->second.count(QStringLiteral("Type")) ? keys->second.at(QStringLiteral("Type")) : QString();
        directory.kind = type == QLatin1String("Fixed")      ? SizeKind::fixed
                         : type == QLatin1String("Scalable") ? SizeKind::scalable
                                                             : SizeKind::threshold;
        directory.size = size * scale;
        directory.minSize = intValue(keys->second, "MinSize", size) * scale;
        directory.maxSize = intValue(keys->second, "MaxSize", size) * scale;
        directory.threshold = intValue(keys->second, "Threshold", 2) * scale;
        for (const QString& root : roots) {
            if (QFileInfo(root + QLatin1Char('/') + subfolder).isDir()) {
                directory.path = root + QLatin1Char('/') + subfolder;
                theme.directories.push_back(directory);
            }
        }
    }
    return theme;
}

// How far a folder's pictures are from `edge` pixels: 0 when they serve it.
int sizeDistance(const ThemeDirectory& directory, int edge) {
    switch (directory.kind) {
    case SizeKind::fixed:
        return std::abs(directory.size - edge);
    case SizeKind::scalable:
        return edge < directory.minSize ? directory.minSize - edge : std::max(0, edge - directory.maxSize);
    case SizeKind::threshold:
        if (edge < directory.size - directory.threshold) {
            return directory.minSize - edge;
        }
        return edge > directory.size + directory.threshold ? edge - directory.maxSize : 0;
    }
    return INT_MAX;
}

const char* const pictureSuffixes[] = {".png", ".svg", ".xpm"};

// The picture of `name` in `theme` nearest to `edge` pixels; empty when the theme has none.
QString findInTheme(const IconTheme& theme, const QString& name, int edge) {
    QString best;
    int bestDistance = INT_MAX;
    for (const ThemeDirectory& directory : theme.directories) {
        for (const char* suffix : pictureSuffixes) {
            const QString file = directory.path + QLatin1Char('/') + name + QLatin1String(suffix);
            if (!QFileInfo::exists(file)) {
                continue;
            }
            const int distance = std::abs(sizeDistance(directory, edge));
            if (distance == 0) {
                return file;
            }
            if (distance < bestDistance) {
                best = file;
                bestDistance = distance;
            }
        }
    }
    return best;
}

QStringList dataFolders() {
    return QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
}

QStringList iconFolders() {
    QStringList folders{QDir::homePath() + QStringLiteral("/.icons")};
    for (const QString& data : dataFolders()) {
        folders.append(QDir::cleanPath(data + QStringLiteral("/icons")));
    }
    folders.removeDuplicates();
    return folders;
}

// The desktop's theme and those it inherits, then Adwaita, then hicolor, which every theme falls back
// to last; each theme once.
std::vector<IconTheme> readChain(const QStringList& iconFolders, const QString& desktopTheme) {
    std::vector<IconTheme> chain;
    QStringList seen{QString(hicolor)};
    const auto add = [&](const auto& self, const QString& name) -> void {
        if (name.isEmpty() || seen.contains(name)) {
            return;
        }
        seen.append(name);
        std::optional<IconTheme> theme = readTheme(iconFolders, name);
        if (!theme) {
            return;
        }
        const QStringList parents = theme->inherits;
        chain.push_back(std::move(*theme));
        for (const QString& parent : parents) {
            self(self, parent);
        }
    };
    add(add, desktopTheme);
    add(add, QStringLiteral("Adwaita"));
    if (std::optional<IconTheme> last = readTheme(iconFolders, hicolor)) {
        chain.push_back(std::move(*last));
    }
    return chain;
}

// When a folder changed: a theme or a size folder added or taken away changes its parent's time.
QList<QDateTime> changeTimes(const QStringList& folders, const std::vector<IconTheme>& chain) {
    QList<QDateTime> times;
    for (const QString& folder : folders) {
        times.append(QFileInfo(folder).lastModified());
    }
    for (const IconTheme& theme : chain) {
        for (const QString& root : theme.roots) {
            times.append(QFileInfo(root).lastModified());
            times.append(QFileInfo(root + QStringLiteral("/index.theme")).lastModified());
        }
    }
    return times;
}

// Reading the indexes takes milliseconds, too long for every icon on the main thread, so the chain is
// kept until the theme or a folder it was read from changes; the pictures themselves are looked for
// afresh each time.
const std::vector<IconTheme>& themeChain(const QStringList& iconFolders) {
    struct Read {
        QStringList folders;
        QString desktopTheme;
        std::vector<IconTheme> chain;
        QList<QDateTime> times;
    };
    static Read read;
    // Nothing in the application sets the theme, so this is the one the desktop names, if any.
    const QString desktopTheme = QIcon::themeName();
    if (read.times.isEmpty() || read.folders != iconFolders || read.desktopTheme != desktopTheme ||
        read.times != changeTimes(iconFolders, read.chain)) {
        read.folders = iconFolders;
        read.desktopTheme = desktopTheme;
        read.chain = readChain(iconFolders, desktopTheme);
        read.times = changeTimes(iconFolders, read.chain);
    }
    return read.chain;
}

// Read straight from the file, as an icon theme's own would be shown: a drawing made at the size
// asked, a picture only ever made smaller, both keeping their shape. Through QIcon every size of every
// icon would also stay in Qt's global pixmap cache, growing by megabytes over a day of clipboard sources
// and Tray files that their callers cache already.
QImage render(const QString& file, int edge, bool symbolic) {
    QImageReader reader(file);
    const QSize natural = reader.size();
    const bool drawing = reader.format().startsWith("svg");
    if (natural.isValid() && (drawing || natural.width() > edge || natural.height() > edge)) {
        reader.setScaledSize(natural.scaled(edge, edge, Qt::KeepAspectRatio));
    }
    QImage picture = reader.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // A format that does not tell its size before reading is made smaller after.
    if (picture.width() > edge || picture.height() > edge) {
        picture = picture.scaled(edge, edge, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    if (picture.isNull() || !symbolic) {
        return picture;
    }
    // A symbolic icon is a shape meant to take the colour of the text around it; drawn as it comes,
    // dark grey, it would vanish on the dark surfaces it is shown on.
    QPainter painter(&picture);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(picture.rect(), Qt::white);
    return picture;
}

// The first name found in the themes, else the first found as a loose picture in the pixmaps folders.
QImage findFirst(const QStringList& names, const std::vector<IconTheme>& chain, int edge) {
    for (const QString& name : names) {
        for (const IconTheme& theme : chain) {
            if (const QString file = findInTheme(theme, name, edge); !file.isEmpty()) {
                if (QImage picture = render(file, edge, name.endsWith(symbolicSuffix)); !picture.isNull()) {
                    return picture;
                }
            }
        }
    }
    for (const QString& name : names) {
        for (const QString& data : dataFolders()) {
            for (const char* suffix : pictureSuffixes) {
                const QString file = data + QStringLiteral("/pixmaps/") + name + QLatin1String(suffix);
                if (QFileInfo::exists(file)) {
                    if (QImage picture = render(file, edge, false); !picture.isNull()) {
                        return picture;
                    }
                }
            }
        }
    }
    return {};
}

// A white sheet with a folded corner and a grey outline.
QImage plainDocument(int edge) {
    QImage picture(edge, edge, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const double width = edge * 0.7;
    const double left = (edge - width) / 2;
    const double top = edge * 0.08;
    const double bottom = edge * 0.92;
    const double fold = width * 0.3;
    QPainterPath sheet;
    sheet.moveTo(left, top);
    sheet.lineTo(left + width - fold, top);
    sheet.lineTo(left + width, top + fold);
    sheet.lineTo(left + width, bottom);
    sheet.lineTo(left, bottom);
    sheet.closeSubpath();
    painter.setPen(QPen(QColor(0x9a, 0x9a, 0x9a), std::max(1.0, edge / 48.0)));
    painter.setBrush(Qt::white);
    painter.drawPath(sheet);
    painter.drawLine(QPointF(left + width - fold, top), QPointF(left + width - fold, top + fold));
    painter.drawLine(QPointF(left + width - fold, top + fold), QPointF(left + width, top + fold));
    return picture;
}

} // namespace

QImage themeIcon(const QStringList& names, int edgePixels) {
    if (edgePixels <= 0) {
        return {};
    }
    QStringList given = names;
    given.removeAll(QString());
    given.removeDuplicates();
    QStringList symbolic;
    for (const QString& name : given) {
        if (!name.endsWith(symbolicSuffix) && !given.contains(name + symbolicSuffix)) {
            symbolic.append(name + symbolicSuffix);
        }
    }
    const std::vector<IconTheme>& chain = themeChain(iconFolders());
    const QImage picture = findFirst(given, chain, edgePixels);
    return picture.isNull() ? findFirst(symbolic, chain, edgePixels) : picture;
}

QImage typeIcon(const QString& mimeTypeName, int edgePixels) {
    const int edge = std::max(1, edgePixels);
    const QMimeType type = QMimeDatabase().mimeTypeForName(mimeTypeName);
    QStringList names;
    if (type.isValid()) {
        names = {type.iconName(), type.genericIconName(),
                 type.inherits(QStringLiteral("inode/directory")) ? QStringLiteral("folder")
                                                                  : QStringLiteral("text-x-generic")};
    } else {
        names = {QString(mimeTypeName).replace(QLatin1Char('/'), QLatin1Char('-'))};
    }
    const QImage picture = themeIcon(names, edge);
    return picture.isNull() ? plainDocument(edge) : picture;
}

} // namespace vumo::platform
