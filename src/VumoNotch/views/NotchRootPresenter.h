#pragma once

#include "VumoKit/support/Signal.h"
#include "VumoNotch/views/NotchRootContent.h"

#include <QObject>

namespace vumo::app {

class NotchViewModel;

// The notch's root view as QML binds to it: the content of the view model's current state, kept up
// to date as the model and the settings change, and the pointer and transport actions sent back to
// the model. It refreshes once per change of the model or the settings, and each property notifies
// only when its value changed.
class NotchRootPresenter : public QObject {
    Q_OBJECT
    // "none", "pill", "ambientMedia", "mediaCard", "ruda", "dropHint" or "dropLanes".
    Q_PROPERTY(QString view READ view NOTIFY viewChanged)
    Q_PROPERTY(vumo::app::ActivityPillContent pill READ pill NOTIFY pillChanged)
    Q_PROPERTY(bool expanded READ expanded NOTIFY expandedChanged)
    Q_PROPERTY(double appearScale READ appearScale NOTIFY appearScaleChanged)
    Q_PROPERTY(double surfaceWidth READ surfaceWidth NOTIFY surfaceWidthChanged)
    Q_PROPERTY(double surfaceHeight READ surfaceHeight NOTIFY surfaceHeightChanged)
    Q_PROPERTY(double bottomRadius READ bottomRadius NOTIFY bottomRadiusChanged)
    Q_PROPERTY(double contentPadding READ contentPadding NOTIFY contentPaddingChanged)
    Q_PROPERTY(bool hidden READ hidden NOTIFY hiddenChanged)
    Q_PROPERTY(bool contrastOutline READ contrastOutline NOTIFY contrastOutlineChanged)
    Q_PROPERTY(double cutoutWidth READ cutoutWidth NOTIFY cutoutWidthChanged)
    // The spring of the latest change: "open", "close" or "hover".
    Q_PROPERTY(QString motion READ motion NOTIFY motionChanged)

public:
    // `model` must outlive the presenter.
    explicit NotchRootPresenter(NotchViewModel& model, QObject* parent = nullptr);

    const NotchRootContent& content() const { return m_content; }

    QString view() const;
    const ActivityPillContent& pill() const { return m_content.pill; }
    bool expanded() const { return m_content.expanded; }
    double appearScale() const { return m_content.appearScale; }
    double surfaceWidth() const { return m_content.surfaceSize.width; }
    double surfaceHeight() const { return m_content.surfaceSize.height; }
    double bottomRadius() const { return m_content.bottomRadius; }
    double contentPadding() const { return m_content.contentPadding; }
    bool hidden() const { return m_content.hidden; }
    bool contrastOutline() const { return m_content.contrastOutline; }
    double cutoutWidth() const { return m_cutoutWidth; }
    QString motion() const { return m_motion; }

    Q_INVOKABLE void hoverBegan();
    Q_INVOKABLE void hoverEnded();
    Q_INVOKABLE void click();
    // A mouse button went down on the notch, before the views take the press.
    void pressed();
    // "previous", "toggle" or "next"; dropped when the model has no player to send it to.
    Q_INVOKABLE void command(const QString& name);
    // One scroll sample over the notch, in points.
    void scroll(double dx, double dy, Qt::ScrollPhase phase);

signals:
    void viewChanged();
    void pillChanged();
    void expandedChanged();
    void appearScaleChanged();
    void surfaceWidthChanged();
    void surfaceHeightChanged();
    void bottomRadiusChanged();
    void contentPaddingChanged();
    void hiddenChanged();
    void contrastOutlineChanged();
    void cutoutWidthChanged();
    void motionChanged();
    // content() changed: once per refresh that changed anything, after the properties' own signals.
    void contentChanged();

private:
    void refresh();
    void refreshMotion();

    NotchViewModel& m_model;
    NotchRootContent m_content;
    double m_cutoutWidth = 0;
    QString m_motion;
    kit::Subscription m_settings;
};

} // namespace vumo::app
