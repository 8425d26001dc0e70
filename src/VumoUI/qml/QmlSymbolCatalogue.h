#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace vumo::ui {

// The symbol catalogue for QML: SymbolCatalogue.glyph(name) drawn in SymbolCatalogue.fontFamily, with
// the number and the flip of a numbered symbol.
class QmlSymbolCatalogue : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(SymbolCatalogue)
    QML_SINGLETON
    Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT)

public:
    using QObject::QObject;

    QString fontFamily() const;
    Q_INVOKABLE QString glyph(const QString& name) const;
    // The number drawn inside the name's glyph; empty for a plain symbol.
    Q_INVOKABLE QString number(const QString& name) const;
    // Whether the name's glyph is drawn flipped left to right.
    Q_INVOKABLE bool mirrored(const QString& name) const;
};

} // namespace vumo::ui
