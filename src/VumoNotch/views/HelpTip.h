#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

namespace vumo::app {

// A help text for the item it is placed in: `HelpTip { text: "Settings"; shown: hover.hovered }`.
// While `shown` and its text is not empty, the process's tooltip window shows the text after a short
// rest; it hides at once when `shown` turns false, the text empties, or the item hides, goes away or
// loses its window. Not an item itself, so rows and layouts leave no room for it.
class HelpTip : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY shownChanged)

public:
    explicit HelpTip(QObject* parent = nullptr);
    ~HelpTip() override;

    QString text() const { return m_text; }
    void setText(const QString& text);
    bool shown() const { return m_shown; }
    void setShown(bool shown);

    void classBegin() override {}
    void componentComplete() override;

signals:
    void textChanged();
    void shownChanged();

private:
    void followWindow();
    void sync();

    QString m_text;
    bool m_shown = false;
    QPointer<QQuickItem> m_item;
    QMetaObject::Connection m_windowShown;
};

} // namespace vumo::app
