#include "VumoNotch/settings/BuddyPaneModel.h"

#include "VumoKit/buddy/NotchBuddy.h"
#include "VumoKit/buddy/NotchBuddySide.h"
#include "VumoKit/settings/SettingsStore.h"
#include "VumoNotch/settings/AppsPanesContext.h"
#include "VumoNotch/settings/SettingsCore.h"
#include "VumoPlatform/support/QtText.h"

#include <QVariantMap>

namespace vumo::app {

namespace {

double anchorOf(kit::NotchBuddySide side) {
    switch (side) {
    case kit::NotchBuddySide::left:
        return 2;
    case kit::NotchBuddySide::center:
        return 66;
    case kit::NotchBuddySide::right:
        return 130;
    }
    return 130;
}

} // namespace

QVariantList BuddyPaneModel::characters() {
    QVariantList list;
    for (const kit::NotchBuddy buddy : kit::allCases<kit::NotchBuddy>()) {
        list.append(QVariantMap{{QStringLiteral("value"), platform::toQString(kit::rawValue(buddy))},
                                {QStringLiteral("title"), platform::toQString(kit::displayName(buddy))},
                                {QStringLiteral("blurb"), platform::toQString(kit::blurb(buddy))}});
    }
    return list;
}

QVariantList BuddyPaneModel::sides() {
    QVariantList list;
    for (const kit::NotchBuddySide side : kit::allCases<kit::NotchBuddySide>()) {
        list.append(QVariantMap{{QStringLiteral("value"), platform::toQString(kit::rawValue(side))},
                                {QStringLiteral("title"), platform::toQString(kit::displayName(side))},
                                {QStringLiteral("anchor"), anchorOf(side)}});
    }
    return list;
}

QString BuddyPaneModel::defaultEmoji() {
    return QStringLiteral("\U0001F577\uFE0F");
}

void BuddyPaneModel::attach(SettingsCore& core, AppsPanesContext& apps) {
    if (attachOnce(&core)) {
        m_apps = &apps;
    }
}

void BuddyPaneModel::attachFrom(PaneFacts& facts) {
    attach(facts.core(), facts.appsPanes());
}

double BuddyPaneModel::anchorX(const QString& side) {
    return anchorOf(
        kit::fromRawValue<kit::NotchBuddySide>(side.toStdString()).value_or(kit::NotchBuddySide::right));
}

void BuddyPaneModel::setEnabled(bool on) {
    if (core() != nullptr) {
        core()->settings().setBuddyEnabled(on);
        changed();
    }
}

void BuddyPaneModel::setCharacter(const QString& character) {
    const auto buddy = kit::fromRawValue<kit::NotchBuddy>(character.toStdString());
    if (core() != nullptr && buddy) {
        core()->settings().setBuddyCharacter(*buddy);
        changed();
    }
}

void BuddyPaneModel::setEmoji(const QString& text) {
    if (core() != nullptr) {
        core()->settings().setBuddyEmoji(text.toStdString());
        changed();
    }
}

void BuddyPaneModel::setSide(const QString& side) {
    const auto value = kit::fromRawValue<kit::NotchBuddySide>(side.toStdString());
    if (core() != nullptr && value) {
        core()->settings().setBuddySide(*value);
        changed();
    }
}

void BuddyPaneModel::changed() {
    m_apps->refreshBuddies();
}

} // namespace vumo::app
