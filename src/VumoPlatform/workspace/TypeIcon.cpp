#include "VumoPlatform/workspace/TypeIcon.h"

#include <QDir>
#include <QIcon>
#include <QMimeDatabase>
#include <QPainter>
#include <QPainterPath>
#include <QStandardPaths>

#include <algorithm>

namespace vumo::platform {

namespace {

// A session without a desktop that names an icon theme (a bare X session, the offscreen platform)
// leaves Qt with no theme and no folders to look in; type icons then come from Adwaita, which the
// application's packages install.
void ensureIconTheme() {
    static bool checked = false;
    if (checked) {
        return;
    }
    checked = true;
    if (!QIcon::themeName().isEmpty()) {
        return;
    }
    QStringList paths = QIcon::themeSearchPaths();
    for (const QString& data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
        const QString icons = QDir::cleanPath(data + QStringLiteral("/icons"));
        if (!paths.contains(icons)) {
            paths.append(icons);
        }
    }
    QIcon::setThemeSearchPaths(paths);
    QIcon::setThemeName(QStringLiteral("Adwaita"));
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

QImage typeIcon(const QString& mimeTypeName, int edgePixels) {
    const int edge = std::max(1, edgePixels);
    ensureIconTheme();
    const QMimeType type = QMimeDatabase().mimeTypeForName(mimeTypeName);
    QStringList names{QString(mimeTypeName).replace(QLatin1Char('/'), QLatin1Char('-'))};
    if (type.isValid()) {
        names.append(type.genericIconName());
    }
    for (const QString& name : names) {
        const QIcon icon = QIcon::fromTheme(name);
        if (!icon.isNull()) {
            const QImage picture = icon.pixmap(QSize(edge, edge), 1.0).toImage();
            if (!picture.isNull()) {
                return picture;
            }
        }
    }
    return plainDocument(edge);
}

} // namespace vumo::platform
