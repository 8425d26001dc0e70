/*
 * Mirrors the tray settings for the pane. Every store revision runs `read()`, which compares the
 * settings with the members and emits `changed` once if they differ. The pickers and switches
 * write only to the store and leave the members alone, so a new value reaches the pane by way of
 * that revision. Lane switching is worked out in `filetraylanes`, and raw-value strings stand for
 * modes, lanes and formats on the QML side.
 */
#include "VumoNotch/settings/FileTrayPaneModel.h"

#include "VumoKit/lanes/DocumentFormat.h"
#include "VumoKit/settings/SettingsStore.h"
#include "VumoNotch/settings/FileTrayLanes.h"
#include "VumoNotch/settings/SettingsCore.h"
#include "VumoNotch/settings/TrayDropMode.h"
#include "VumoPlatform/support/QtText.h"

namespace vumo::app {

using kit::PipelineID;
using platform::toQString;

namespace {

QString modeName(TrayDropMode mode) {
    return toQString(kit::rawValue(mode));
}

// A template, so the PDF and the text target lists can be of different types.
template <typename Targets>
QVariantList options(const Targets& targets) {
    QVariantList list;
    for (const kit::DocumentFormat format : targets) {
        list.append(QVariant::fromValue(
            DocumentTargetOption{toQString(kit::rawValue(format)), toQString(kit::label(format))}));
    }
    return list;
}

} // namespace

void FileTrayPaneModel::attachFrom(PaneFacts& facts) {
    attach(facts.core());
}

void FileTrayPaneModel::attach(SettingsCore& core) {
    if (!attachOnce(&core)) {
        return;
    }
    // The subscription is kept in a member because the watch ends when it is dropped. The first
    // `read()` follows by hand, since observing alone is not relied on to deliver the present
    // values.
    m_revision = core.settings().observeRevision([this](std::int64_t) { read(); });
    read();
}

// Null until `attach` has run; callers check it, so calls from QML before then are harmless
// no-ops.
kit::SettingsStore* FileTrayPaneModel::store() const {
    return core() != nullptr ? &core()->settings() : nullptr;
}

void FileTrayPaneModel::read() {
    const kit::SettingsStore* settings = store();
    if (!settings) {
        return;
    }
    const auto order = settings->pipelineOrder();
    std::vector<FileTrayLane> lanes;
    // Rows follow the declaration order and take just their switch from the stored order, so a
    // lane that is turned off and on again keeps its place in the pane.
    for (const PipelineID lane : kit::allCases<PipelineID>()) {
        lanes.push_back({toQString(kit::rawValue(lane)), toQString(kit::displayName(lane)),
                         toQString(kit::symbol(lane)), filetraylanes::isOn(order, lane)});
    }
    const bool shows = filetraylanes::showsDocumentTargets(settings->pipelinesEnabled(), order);
    // A revision may come from a setting this pane does not show; without this comparison each one
    // would make QML rebuild the lane rows.
    if (settings->trayMoveOnDrop() == m_moveOnDrop && settings->trayCopyByDefault() == m_copyByDefault &&
        settings->pipelinesEnabled() == m_pipelinesEnabled && lanes == m_lanes &&
        shows == m_showsDocumentTargets) {
        return;
    }
    m_moveOnDrop = settings->trayMoveOnDrop();
    m_copyByDefault = settings->trayCopyByDefault();
    m_pipelinesEnabled = settings->pipelinesEnabled();
    m_lanes = std::move(lanes);
    m_showsDocumentTargets = shows;
    emit changed();
}

QString FileTrayPaneModel::dropMode() const {
    return modeName(m_moveOnDrop ? TrayDropMode::move : TrayDropMode::copy);
}

QString FileTrayPaneModel::dropFootnote() const {
    return m_moveOnDrop
               ? QStringLiteral("The original is removed from where it was. Hold Alt while dropping to "
                                "copy instead.")
               : QStringLiteral("The original stays where it is. Hold Alt while dropping to move it "
                                "instead.");
}

// This switch is stored the other way round from the drop one: true means copy here and move
// there. With the members' initial values, false and true, both pickers read "copy".
QString FileTrayPaneModel::dragOutMode() const {
    return modeName(m_copyByDefault ? TrayDropMode::copy : TrayDropMode::move);
}

QString FileTrayPaneModel::dragOutFootnote() const {
    return m_copyByDefault
               ? QStringLiteral("The item stays on the shelf so you can drop it somewhere else too. "
                                "Hold Alt to take it off.")
               : QStringLiteral("The item leaves the shelf once it lands. Hold Alt to keep a copy.");
}

QVariantList FileTrayPaneModel::lanes() const {
    QVariantList list;
    for (const FileTrayLane& lane : m_lanes) {
        list.append(QVariant::fromValue(lane));
    }
    return list;
}

QVariantList FileTrayPaneModel::pdfTargets() const {
    return options(kit::pdfTargets);
}

QVariantList FileTrayPaneModel::textTargets() const {
    return options(kit::textTargets);
}

// A string that is no mode's raw value gives an empty result, and then nothing is written.
void FileTrayPaneModel::pickDropMode(const QString& mode) {
    const auto picked = kit::fromRawValue<TrayDropMode>(mode.toStdString());
    if (kit::SettingsStore* settings = store(); settings && picked) {
        settings->setTrayMoveOnDrop(*picked == TrayDropMode::move);
    }
}

void FileTrayPaneModel::pickDragOutMode(const QString& mode) {
    const auto picked = kit::fromRawValue<TrayDropMode>(mode.toStdString());
    if (kit::SettingsStore* settings = store(); settings && picked) {
        settings->setTrayCopyByDefault(*picked == TrayDropMode::copy);
    }
}

void FileTrayPaneModel::setPipelinesEnabled(bool on) {
    if (kit::SettingsStore* settings = store()) {
        settings->setPipelinesEnabled(on);
    }
}

void FileTrayPaneModel::setOn(const QString& lane, bool on) {
    const auto id = kit::fromRawValue<PipelineID>(lane.toStdString());
    kit::SettingsStore* settings = store();
    if (!settings || !id) {
        return;
    }
    // Turning off the last lane returns an order that still holds it, plus the flag. Its row
    // therefore still reads as on while `pipelinesEnabled` goes false, and the lane is there when
    // the feature is switched on again.
    const filetraylanes::LaneSwitch result = filetraylanes::setOn(settings->pipelineOrder(), *id, on);
    settings->setPipelineOrder(result.order);
    if (result.disablesPipelines) {
        settings->setPipelinesEnabled(false);
    }
}

// An unknown format gives an empty string rather than a lone dot.
QString FileTrayPaneModel::formatChip(const QString& format) const {
    const auto known = kit::fromRawValue<kit::DocumentFormat>(format.toStdString());
    return known ? QStringLiteral(".") + toQString(kit::pathExtension(*known)) : QString();
}

} // namespace vumo::app
