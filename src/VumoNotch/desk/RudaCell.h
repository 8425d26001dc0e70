#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace vumo::app {

// One widget's place in the Desk row: which widget, how wide, and whether a hairline divider sits in
// the gap before it.
struct RudaCell {
    Q_GADGET
    QML_VALUE_TYPE(rudaCell)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(double width MEMBER width)
    Q_PROPERTY(bool divider MEMBER divider)

public:
    QString id;
    double width = 0;
    bool divider = false;

    friend bool operator==(const RudaCell&, const RudaCell&) = default;
};

} // namespace vumo::app
