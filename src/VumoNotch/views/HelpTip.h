#pragma once

#include <QMetaObject>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace vumo::app {

// A help text for the item it is placed in: `HelpTip { text: "Settings"; shown: hover.hovered }`.
// While `shown` and its text is not empty, the process's tooltip window shows the text after a short
// rest; it hides at once when `shown` turns false, the text empties, or the item hides, goes away or
// loses its window.
class HelpTip : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY shownChanged)

public:
    explicit HelpTip(QQuickItem* parent = nullptr);
    ~HelpTip() override;

    QString text() const { return m_text; }
    void setText(const QString& text);
    bool shown() const { return m_shown; }
    void setShown(bool shown);

signals:
    void textChanged();
    void shownChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData& data) override;

private:
    void sync();

    QString m_text;
    bool m_shown = false;
    QMetaObject::Connection m_windowShown;
};

} // namespace vumo::app
