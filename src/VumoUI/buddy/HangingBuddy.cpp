/*
 * Paints one frame of the buddy from values that are already animated. The frame methods place the
 * parts around a tie point at the origin, and paint() moves and turns the painter so that those
 * positions hold. Swing and hop act on everything, bob and tilt only on the character and its
 * prop. Character, prop and sign are fetched from a cache the caller passes in, so motion alone
 * redraws no part.
 */
#include "VumoUI/buddy/HangingBuddy.h"

#include "VumoUI/buddy/BuddyCharacter.h"
#include "VumoUI/buddy/BuddyPalette.h"
#include "VumoUI/buddy/BuddySign.h"
#include "VumoUI/buddy/MoodProp.h"

namespace vumo::ui {

namespace {

constexpr double threadWidth = 2.2;
constexpr double threadCoreWidth = 0.8;
constexpr double signGap = 6;
const QPointF propOffset(12, -2);

BuddyCharacter characterOf(const HangingBuddy& h) {
    return {h.buddy, h.alert, h.mood == kit::BuddyMood::asleep, h.customText};
}

BuddySign signOf(const kit::BuddyNudge& nudge) {
    return {nudge.symbol, QString::fromStdString(nudge.text)};
}

} // namespace

std::optional<QRectF> HangingBuddy::threadFrame() const {
    if (buddy == kit::NotchBuddy::cat) {
        return std::nullopt; // clings on by its paws; only the gap stays
    }
    return QRectF(-threadWidth / 2, 0, threadWidth, kit::lineLength(buddy));
}

QRectF HangingBuddy::characterFrame() const {
    const QSizeF size = characterOf(*this).frame();
    // Centred under the tie point, starting where the thread ends; for the cat that distance is an
    // empty gap.
    return {QPointF(-size.width() / 2, kit::lineLength(buddy)), size};
}

std::optional<QRectF> HangingBuddy::propFrame() const {
    if (!kit::symbol(propMood.value_or(mood))) {
        return std::nullopt;
    }
    const QRectF character = characterFrame();
    // The prop juts out past the character's right edge by 12: for the 66-wide spider it spans x
    // from 27 to 45, starting 2 above the character's top.
    return QRectF(character.topRight() + QPointF(-MoodProp::diameter, 0) + propOffset,
                  QSizeF(MoodProp::diameter, MoodProp::diameter));
}

std::optional<QRectF> HangingBuddy::signFrame(double viewWidth) const {
    if (!nudge) {
        return std::nullopt;
    }
    const QSizeF size = signOf(*nudge).frame(viewWidth);
    return QRectF(QPointF(-size.width() / 2, characterFrame().bottom() + signGap), size);
}

const Layer& HangingBuddy::Cache::get(const QString& key, const std::function<Layer()>& render) {
    // Only the parts of the current frame are kept.
    const QString part = key.section('|', 0, 0);
    // Drops entries of the same part under another key, so a part has one stored layer at most.
    // The returned reference stays valid until the same part is requested with a different key.
    for (auto it = m_layers.begin(); it != m_layers.end();) {
        it = it->first != key && it->first.section('|', 0, 0) == part ? m_layers.erase(it) : std::next(it);
    }
    auto found = m_layers.find(key);
    if (found == m_layers.end()) {
        // Rendering happens only on a miss, so a key has to hold everything that changes the
        // picture, the scale included.
        found = m_layers.emplace(key, render()).first;
    }
    return found->second;
}

void HangingBuddy::paint(QPainter& painter, const QSizeF& view, double scale, Cache& cache) const {
    painter.save();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    // Moving before turning makes the tie point the centre of the swing.
    painter.translate(tieX, hop);
    painter.rotate(swing);

    if (const auto thread = threadFrame()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Buddy::fill.toQColor());
        painter.drawRoundedRect(*thread, threadWidth / 2, threadWidth / 2);
        painter.setBrush(Buddy::rim.withOpacity(0.75 * 0.9).toQColor());
        const QRectF core(-threadCoreWidth / 2, thread->top(), threadCoreWidth, thread->height());
        painter.drawRoundedRect(core, threadCoreWidth / 2, threadCoreWidth / 2);
    }

    const QRectF character = characterFrame();
    painter.save();
    // Together these three steps turn the character about its top centre, shifted by bob. The
    // thread is already drawn and does not bob.
    painter.translate(0, character.top() + bob);
    painter.rotate(tilt);
    painter.translate(0, -character.top());
    painter.save();
    painter.translate(character.topLeft());
    const BuddyCharacter drawn = characterOf(*this);
    cache
        .get(QStringLiteral("character|%1|%2|%3|%4|%5")
                 .arg(QString::fromUtf8(kit::rawValue(buddy).data()))
                 .arg(alert)
                 .arg(drawn.asleep)
                 .arg(customText)
                 .arg(scale),
             [&] { return drawn.layer(scale); })
        .draw(painter);
    // Undoes only the shift to the character's corner. The prop's frame is measured from the tie
    // point but should still follow bob and tilt.
    painter.restore();
    if (const auto prop = propFrame(); prop && propProgress > 0) {
        painter.save();
        painter.translate(prop->center());
        // Scales about the prop's centre: at 0.5 the 18-wide disc is 9 wide. Progress is left out
        // of the key, since it is applied when drawing.
        painter.scale(propProgress, propProgress);
        painter.translate(-MoodProp::diameter / 2, -MoodProp::diameter / 2);
        const MoodProp shown{std::string(*kit::symbol(propMood.value_or(mood)))};
        cache
            .get(QStringLiteral("prop|%1|%2").arg(QString::fromStdString(shown.symbol)).arg(scale),
                 [&] { return shown.layer(scale); })
            .draw(painter, propProgress);
        painter.restore();
    }
    // Ends bob and tilt, so the sign follows just swing and hop.
    painter.restore();

    if (const auto sign = signFrame(view.width()); sign && signProgress > 0) {
        const double grow = 0.9 + 0.1 * signProgress;
        // The sign grows from the middle of its top edge, as x = 0 is its centre line: at progress
        // 0.5 the scale is 0.95. Dereferencing nudge below is valid because signFrame() returns
        // nothing without one.
        painter.translate(0, sign->top());
        painter.scale(grow, grow);
        painter.translate(sign->left(), 0);
        const BuddySign shown = signOf(*nudge);
        cache
            .get(QStringLiteral("sign|%1|%2|%3|%4")
                     .arg(QString::fromStdString(shown.symbol), shown.text)
                     .arg(view.width())
                     .arg(scale),
                 [&] { return shown.layer(view.width(), scale); })
            .draw(painter, signProgress);
    }
    painter.restore();
}

} // namespace vumo::ui
