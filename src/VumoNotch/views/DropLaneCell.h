#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace vumo::app {

// One lane of a drag over the notch as drawn: its title and symbol, what kind of lane it is
// ("shelf", "airDrop" or "pipeline", which decides its resting background) and whether it is lit.
struct DropLaneCell {
    Q_GADGET
    QML_VALUE_TYPE(dropLaneCell)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString symbol MEMBER symbol)
    Q_PROPERTY(QString kind MEMBER kind)
    Q_PROPERTY(bool lit MEMBER lit)

public:
    QString title;
    QString symbol;
    QString kind;
    bool lit = false;

    friend bool operator==(const DropLaneCell&, const DropLaneCell&) = default;
};

} // namespace vumo::app
