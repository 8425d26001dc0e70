/*
 * Forwards QML's lookups to SymbolCatalogue, converting the strings on the way. A name without a
 * numbered entry yields an empty number and no mirroring.
 */
#include "VumoUI/qml/QmlSymbolCatalogue.h"

#include "VumoUI/symbols/SymbolCatalogue.h"

namespace vumo::ui {

QString QmlSymbolCatalogue::fontFamily() const {
    return QString::fromLatin1(SymbolCatalogue::fontFamily);
}

QString QmlSymbolCatalogue::glyph(const QString& name) const {
    return SymbolCatalogue::glyph(name.toStdString());
}

QString QmlSymbolCatalogue::number(const QString& name) const {
    const auto numbered = SymbolCatalogue::numbered(name.toStdString());
    // The length is passed along, so the conversion does not rely on a terminating null.
    return numbered
               ? QString::fromLatin1(numbered->number.data(), static_cast<qsizetype>(numbered->number.size()))
               : QString();
}

bool QmlSymbolCatalogue::mirrored(const QString& name) const {
    const auto numbered = SymbolCatalogue::numbered(name.toStdString());
    return numbered && numbered->mirrored;
}

} // namespace vumo::ui
