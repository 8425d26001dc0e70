#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <map>
#include <memory>

namespace vumo::app {

class RudaActions;
class NotchViewModel;

// Makes a view's presenter for one notch, from its model and actions.
using PresenterMaker = std::function<std::unique_ptr<QObject>(NotchViewModel&, RudaActions&)>;

// How one kind of Desk widget is shown: its QML view and the presenter the view binds to as its
// `presenter` property. The presenter reads the notch's model and acts through its Desk actions.
struct RudaWidgetKind {
    // A file of the VumoNotch QML module, such as "MediaWidget.qml".
    QString view;
    PresenterMaker makePresenter;
};

// Widget kinds by the widget's raw id ("media", "audioDevice", …).
using RudaWidgetKinds = std::map<QString, RudaWidgetKind>;

// The Desk widgets of one notch: each widget's presenter, made the first time its cell asks, so a
// widget never placed costs nothing. A widget of no known kind leaves its cell empty. Main thread
// only.
class RudaWidgets : public QObject {
    Q_OBJECT

public:
    // The model and actions must outlive this object.
    RudaWidgets(RudaWidgetKinds kinds, NotchViewModel& model, RudaActions& actions,
                QObject* parent = nullptr);
    ~RudaWidgets() override;

    // Null for a widget of no known kind.
    Q_INVOKABLE QObject* presenter(const QString& id);
    // The widget's view in the QML module; empty for a widget of no known kind.
    Q_INVOKABLE QUrl view(const QString& id) const;

private:
    RudaWidgetKinds m_kinds;
    NotchViewModel& m_model;
    RudaActions& m_actions;
    std::map<QString, std::unique_ptr<QObject>> m_presenters;
};

} // namespace vumo::app
