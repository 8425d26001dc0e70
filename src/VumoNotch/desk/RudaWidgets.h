#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <map>
#include <memory>

namespace vumo::kit {
class ClockSource;
}
namespace vumo::platform {
class ApplicationCatalog;
class HapticFeedback;
class Scheduler;
class SettingsPages;
} // namespace vumo::platform

namespace vumo::app {

class ArtworkCache;
class ArtworkTint;
class MirrorCameras;
class NotchViewModel;
class RudaActions;

// Makes a view's presenter for one notch, from its model and actions.
using PresenterMaker = std::function<std::unique_ptr<QObject>(NotchViewModel&, RudaActions&)>;

// How one kind of Desk widget is shown: its QML view and the presenter the view binds to as its
// `presenter` property. The presenter reads the notch's model and acts through its Desk actions.
struct RudaWidgetKind {
    // A file of the VumoDesk QML module, such as "MediaWidget.qml".
    QString view;
    PresenterMaker makePresenter;
};

// Widget kinds by the widget's raw id ("media", "audioDevice", …).
using RudaWidgetKinds = std::map<QString, RudaWidgetKind>;

// What the Desk widgets' presenters are made with besides their notch's model and actions; each
// outlives every notch.
struct RudaWidgetEnvironment {
    const kit::ClockSource& clock;
    platform::Scheduler& scheduler;
    ArtworkCache& artwork;
    platform::ApplicationCatalog& applications;
    // The accent colour of album art, one cache for the application.
    ArtworkTint& tint;
    // The ticks of the timer widget's wheels.
    platform::HapticFeedback& haptics;
    // The desktop's settings pages, for the weather widget's location switch.
    platform::SettingsPages& settingsPages;
    // The camera the mirror widget shows.
    MirrorCameras& mirrorCameras;
};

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
