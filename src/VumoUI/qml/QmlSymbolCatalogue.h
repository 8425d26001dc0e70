#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace vumo::ui {

// The symbol catalogue for QML: SymbolCatalogue.glyph(name) drawn in SymbolCatalogue.fontFamily.
class QmlSymbolCatalogue : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(SymbolCatalogue)
    QML_SINGLETON
    Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT)

public:
    using QObject::QObject;

    QString fontFamily() const;
    Q_INVOKABLE QString glyph(const QString& name) const;
};

} // namespace vumo::ui
