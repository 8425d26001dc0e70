#include "VumoUI/qml/QmlSymbolCatalogue.h"

#include "VumoUI/symbols/SymbolCatalogue.h"

namespace vumo::ui {

QString QmlSymbolCatalogue::fontFamily() const {
    return QString::fromLatin1(SymbolCatalogue::fontFamily);
}

QString QmlSymbolCatalogue::glyph(const QString& name) const {
    return SymbolCatalogue::glyph(name.toStdString());
}

} // namespace vumo::ui
