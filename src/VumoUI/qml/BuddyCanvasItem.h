#pragma once

#include "VumoUI/buddy/HangingBuddy.h"

#include <QQuickPaintedItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace vumo::ui {

// Draws one frame of the hanging buddy (see HangingBuddy); NotchBuddyView animates its values.
// Unknown character or mood names draw the spider and the idle mood.
class BuddyCanvasItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(BuddyCanvas)
    Q_PROPERTY(QString buddy READ buddy WRITE setBuddy NOTIFY drawingChanged)
    Q_PROPERTY(QString customText MEMBER m_customText NOTIFY drawingChanged)
    Q_PROPERTY(QString mood MEMBER m_mood NOTIFY drawingChanged)
    // The prop's mood, kept while the prop fades out after the mood went idle.
    Q_PROPERTY(QString propMood MEMBER m_propMood NOTIFY drawingChanged)
    Q_PROPERTY(bool signShown MEMBER m_signShown NOTIFY drawingChanged)
    Q_PROPERTY(QString signSymbol MEMBER m_signSymbol NOTIFY drawingChanged)
    Q_PROPERTY(QString signText MEMBER m_signText NOTIFY drawingChanged)
    Q_PROPERTY(double tieX MEMBER m_tieX NOTIFY drawingChanged)
    Q_PROPERTY(double swing MEMBER m_swing NOTIFY drawingChanged)
    Q_PROPERTY(double bob MEMBER m_bob NOTIFY drawingChanged)
    Q_PROPERTY(double hop MEMBER m_hop NOTIFY drawingChanged)
    Q_PROPERTY(double tilt MEMBER m_tilt NOTIFY drawingChanged)
    Q_PROPERTY(double alert MEMBER m_alert NOTIFY drawingChanged)
    Q_PROPERTY(double propProgress MEMBER m_propProgress NOTIFY drawingChanged)
    Q_PROPERTY(double signProgress MEMBER m_signProgress NOTIFY drawingChanged)
    // The character's pendulum: degrees to each side and seconds per sweep. They change with the
    // character alone, not with every frame the swing draws.
    Q_PROPERTY(double swingDegrees READ swingDegrees NOTIFY swingChanged)
    Q_PROPERTY(double swingPeriod READ swingPeriod NOTIFY swingChanged)

public:
    explicit BuddyCanvasItem(QQuickItem* parent = nullptr);

    void paint(QPainter* painter) override;
    QString buddy() const { return m_buddy; }
    void setBuddy(const QString& buddy);
    double swingDegrees() const;
    double swingPeriod() const;

signals:
    void drawingChanged();
    void swingChanged();

private:
    QString m_buddy = QStringLiteral("spider");
    QString m_customText;
    QString m_mood = QStringLiteral("idle");
    QString m_propMood = QStringLiteral("idle");
    bool m_signShown = false;
    QString m_signSymbol;
    QString m_signText;
    double m_tieX = 0;
    double m_swing = 0;
    double m_bob = 3;
    double m_hop = 0;
    double m_tilt = 0;
    double m_alert = 0;
    double m_propProgress = 1;
    double m_signProgress = 1;
    HangingBuddy::Cache m_cache;
};

} // namespace vumo::ui
