#pragma once

#include "VumoKit/support/Signal.h"
#include "VumoNotch/views/NotchRootContent.h"

#include <QObject>
#include <QVariantMap>

namespace vumo::app {

class NotchViewModel;

// The notch's root view as QML binds to it: the content of the view model's current state, kept up
// to date as the model and the settings change, and the pointer and transport actions sent back to
// the model.
class NotchRootPresenter : public QObject {
    Q_OBJECT
    // "none", "pill", "ambientMedia", "mediaCard", "ruda", "dropHint" or "dropLanes".
    Q_PROPERTY(QString view READ view NOTIFY contentChanged)
    Q_PROPERTY(QVariantMap pill READ pill NOTIFY contentChanged)
    Q_PROPERTY(bool expanded READ expanded NOTIFY contentChanged)
    Q_PROPERTY(double appearScale READ appearScale NOTIFY contentChanged)
    Q_PROPERTY(double surfaceWidth READ surfaceWidth NOTIFY contentChanged)
    Q_PROPERTY(double surfaceHeight READ surfaceHeight NOTIFY contentChanged)
    Q_PROPERTY(double topRadius READ topRadius CONSTANT)
    Q_PROPERTY(double bottomRadius READ bottomRadius NOTIFY contentChanged)
    Q_PROPERTY(double contentPadding READ contentPadding NOTIFY contentChanged)
    Q_PROPERTY(bool hidden READ hidden NOTIFY contentChanged)
    Q_PROPERTY(bool contrastOutline READ contrastOutline NOTIFY contentChanged)
    Q_PROPERTY(double cutoutWidth READ cutoutWidth NOTIFY contentChanged)
    // The spring of the latest change: "open", "close" or "hover".
    Q_PROPERTY(QString motion READ motion NOTIFY contentChanged)

public:
    // `model` must outlive the presenter.
    explicit NotchRootPresenter(NotchViewModel& model, QObject* parent = nullptr);

    const NotchRootContent& content() const { return m_content; }

    QString view() const;
    QVariantMap pill() const { return m_pill; }
    bool expanded() const { return m_content.expanded; }
    double appearScale() const { return m_content.appearScale; }
    double surfaceWidth() const { return m_content.surfaceSize.width; }
    double surfaceHeight() const { return m_content.surfaceSize.height; }
    double topRadius() const { return ui::Vumo::Radius::notchTop; }
    double bottomRadius() const { return m_content.bottomRadius; }
    double contentPadding() const { return m_content.contentPadding; }
    bool hidden() const { return m_content.hidden; }
    bool contrastOutline() const { return m_content.contrastOutline; }
    double cutoutWidth() const { return m_cutoutWidth; }
    QString motion() const;

    Q_INVOKABLE void hoverBegan();
    Q_INVOKABLE void hoverEnded();
    Q_INVOKABLE void click();
    // "previous", "toggle" or "next"; dropped when the model has no player to send it to.
    Q_INVOKABLE void command(const QString& name);
    // One scroll sample over the notch, in points.
    void scroll(double dx, double dy, Qt::ScrollPhase phase);

signals:
    void contentChanged();

private:
    void refresh();

    NotchViewModel& m_model;
    NotchRootContent m_content;
    QVariantMap m_pill;
    double m_cutoutWidth = 0;
    kit::Subscription m_settings;
};

} // namespace vumo::app
