/*
 * Draws one of four hanging characters into a Layer. BuddyCharacter::layer takes the bounds from
 * frame(), runs the paint function for the buddy, then adds a light rim or, for custom text, a
 * dark shadow. The drawn characters use fixed coordinates that fit the sizes frame() returns, so a
 * size and its drawing have to change together. The pose comes in through alert and asleep, which
 * are handed on to the shapes and eyes.
 */
#include "VumoUI/buddy/BuddyCharacter.h"

#include "VumoUI/buddy/BuddyEyes.h"
#include "VumoUI/buddy/BuddyPalette.h"
#include "VumoUI/buddy/BuddyShapes.h"
#include "VumoUI/tokens/Typography.h"

#include <QFontMetricsF>

#include <cmath>

namespace vumo::ui {

namespace {

constexpr double rimMargin = 6;
constexpr double customSize = 30;
constexpr double customHeight = 34;

QFont customFont() {
    return fontFor(FontToken{customSize, QFont::Normal});
}

void paintSpider(QPainter& p, const BuddyCharacter& c) {
    const QColor fill = Buddy::fill.toQColor();
    p.save();
    p.translate(0, 4);
    p.setPen(QPen(fill, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
    // The legs' inner ends lie 7 from the centre line, under the head disc painted over them
    // afterwards, so the joins don't show.
    p.drawPath(SpiderLegs{c.alert}.path(QRectF(0, 0, 66, 44)));
    p.restore();

    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawEllipse(QRectF(33 - 8.5, 0, 17, 15));
    const QRectF head(33 - 13, 10, 26, 26);
    p.drawEllipse(head);

    const BuddyEyes eyes{8.5, 10.5, c.alert, c.asleep, Buddy::bone.toQColor(), fill};
    // Eyes, a gap of 2 and a mouth 3 high are stacked and centred 1 above the head's middle. Open
    // eyes give 8.5 + 2 + 3 = 13.5, so the face starts at 23 - 1 - 6.75 = 15.25; closed eyes are
    // flatter and it starts at about 18.01.
    const double faceHeight = eyes.frame().height() + 2 + 3;
    const double faceTop = head.center().y() - 1 - faceHeight / 2;
    eyes.paint(p, QPointF(33, faceTop + eyes.frame().height() / 2));
    p.save();
    p.translate(33 - 4, faceTop + eyes.frame().height() + 2);
    p.setPen(QPen(Buddy::bone.withOpacity(0.75).toQColor(), 1.2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(Smile{}.path(QRectF(0, 0, 8, 3)));
    p.restore();
}

void paintCat(QPainter& p, const BuddyCharacter& c) {
    const QColor fill = Buddy::fill.toQColor();
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawPath(CatSilhouette{}.path(QRectF(0, 0, 62, 84)));

    const BuddyEyes eyes{9.5, 14, c.alert, c.asleep, Buddy::bone.toQColor(), fill};
    const double eyesHeight = eyes.frame().height();
    // The top of the face is fixed here, so nose and whiskers move up when the eyes close: the
    // nose's centre goes from 27 + 9.5 + 2 + 1.75 = 40.25 to 34.075.
    const double faceTop = 27;
    const double faceHeight = eyesHeight + 2 + 3.5;
    eyes.paint(p, QPointF(31, faceTop + eyesHeight / 2));
    // The nose: a triangle turned apex down.
    p.save();
    p.translate(31, faceTop + eyesHeight + 2 + 3.5 / 2);
    // The triangle's rectangle is centred on the origin, so the half turn flips it in place.
    p.rotate(180);
    p.setBrush(Buddy::bone.withOpacity(0.85).toQColor());
    p.drawPath(Triangle{}.path(QRectF(-2.25, -1.75, 4.5, 3.5)));
    p.restore();
    p.save();
    p.translate(31 - 23, faceTop + faceHeight / 2 + 7 - 5);
    p.setPen(QPen(Buddy::bone.withOpacity(0.45).toQColor(), 1, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(Whiskers{}.path(QRectF(0, 0, 46, 10)));
    p.restore();
}

void paintAstronaut(QPainter& p, const BuddyCharacter& c) {
    p.setPen(Qt::NoPen);
    p.setBrush(Buddy::fill.toQColor());
    p.drawPath(AstronautSuit{c.alert}.path(QRectF(0, 0, 50, 62)));

    const QRectF visor(25 - 10.5, 8, 21, 15);
    p.setBrush(Buddy::glass.toQColor());
    p.drawRoundedRect(visor, 7.5, 7.5);
    // The whites take the silhouette colour and the pupils the visor's, so open pupils look like
    // holes in dark eyes.
    BuddyEyes{5.5, 8.5, c.alert, c.asleep, Buddy::fill.toQColor(), Buddy::glass.toQColor()}.paint(
        p, visor.center());
    // The glint in the visor's top-trailing corner.
    p.save();
    p.translate(visor.right() - 3 - 3, visor.top() + 1.25 + 3);
    p.rotate(-28);
    p.setBrush(QColor::fromRgbF(1, 1, 1, 0.55f));
    p.drawRoundedRect(QRectF(-3, -1.25, 6, 2.5), 1.25, 1.25);
    p.restore();
}

void paintCustom(QPainter& p, const BuddyCharacter& c) {
    p.setFont(customFont());
    p.setPen(Qt::white);
    p.drawText(QRectF(0, -2, c.frame().width(), customHeight), Qt::AlignCenter,
               BuddyCharacter::customOrDefault(c.customText));
}

} // namespace

QString BuddyCharacter::customOrDefault(const QString& text) {
    return text.isEmpty() ? QStringLiteral("\U0001F577\uFE0F") : text;
}

QSizeF BuddyCharacter::frame() const {
    switch (buddy) {
    case kit::NotchBuddy::spider:
        return {66, 52};
    case kit::NotchBuddy::cat:
        return {62, 84};
    case kit::NotchBuddy::astronaut:
        return {50, 62};
    case kit::NotchBuddy::custom:
        break;
    }
    // Rounded up so that a fractional advance still fits the box in which paintCustom centres the
    // text.
    const double width = QFontMetricsF(customFont()).horizontalAdvance(customOrDefault(customText));
    return {std::ceil(width), customHeight};
}

Layer BuddyCharacter::layer(double scale) const {
    const QRectF bounds(QPointF(0, 0), frame());
    const Layer drawn = Layer::render(bounds, rimMargin, scale, [this](QPainter& p) {
        switch (buddy) {
        case kit::NotchBuddy::spider:
            paintSpider(p, *this);
            break;
        case kit::NotchBuddy::cat:
            paintCat(p, *this);
            break;
        case kit::NotchBuddy::astronaut:
            paintAstronaut(p, *this);
            break;
        case kit::NotchBuddy::custom:
            paintCustom(p, *this);
            break;
        }
    });
    if (buddy == kit::NotchBuddy::custom) {
        return drawn.withShadow(QColor::fromRgbF(0, 0, 0, 0.35f), 2, QPointF(0, 1));
    }
    const QColor rim = Buddy::rim.toQColor();
    // The second shadow is applied to the layer that already carries the first, with 0.75 * 0.7 =
    // 0.525 passed as its opacity.
    return drawn.withShadow(rim, 0.9).withShadow(Buddy::rim.withOpacity(0.75 * 0.7).toQColor(), 1.4);
}

} // namespace vumo::ui
