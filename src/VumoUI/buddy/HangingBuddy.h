#pragma once

#include "VumoKit/buddy/BuddyMood.h"
#include "VumoKit/buddy/BuddyNudge.h"
#include "VumoKit/buddy/NotchBuddy.h"

#include "VumoUI/paint/Layer.h"

#include <QPainter>
#include <QRectF>
#include <QString>

#include <functional>
#include <map>
#include <optional>

namespace vumo::ui {

// The buddy hanging from its tie point: the thread, the character with its mood prop and, while a
// nudge is shown, the sign beneath. The animated values come in already animated; this only draws
// one frame of them.
struct HangingBuddy {
    kit::NotchBuddy buddy = kit::NotchBuddy::spider;
    QString customText;
    kit::BuddyMood mood = kit::BuddyMood::idle;
    // The mood whose prop is drawn; it lags behind `mood` while a prop fades out.
    std::optional<kit::BuddyMood> propMood;
    std::optional<kit::BuddyNudge> nudge;

    double tieX = 0;         // x of the tie point in the view
    double swing = 0;        // degrees, about the tie point
    double bob = 3;          // vertical offset of the character
    double hop = 0;          // vertical offset of everything (-7 while alerted)
    double tilt = 0;         // degrees, of the character about its top centre
    double alert = 0;        // 0 … 1
    double propProgress = 1; // the prop's entrance: opacity and scale
    double signProgress = 1; // the sign's entrance: opacity, and scale from 0.9

    // Frames before swing, hop, bob and tilt, with the tie point at the origin.
    std::optional<QRectF> threadFrame() const;
    QRectF characterFrame() const;
    std::optional<QRectF> propFrame() const;
    std::optional<QRectF> signFrame(double viewWidth) const;

    // Rendered parts kept between frames: a swing, hop or bob only moves them.
    class Cache {
    public:
        const Layer& get(const QString& key, const std::function<Layer()>& render);

    private:
        std::map<QString, Layer> m_layers;
    };

    void paint(QPainter& painter, const QSizeF& view, double scale, Cache& cache) const;
};

} // namespace vumo::ui
