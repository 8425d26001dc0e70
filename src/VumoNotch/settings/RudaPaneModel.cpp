/*
 * Turns the stored widget order, switches and cell widths into list rows, a scaled preview and an
 * overflow warning. Everything is rebuilt in read, which runs on attach, at each store revision
 * and when the selection changes, and which signals only if something differs. Edits write to the
 * store and then ask the context to pack the open Desks again; the model's own rows follow through
 * the store's revision. The selection lives only in this model, so changing it calls read
 * directly.
 */
#include "VumoNotch/settings/RudaPaneModel.h"

#include "VumoKit/ruda/WidgetLayoutEngine.h"
#include "VumoKit/settings/SettingsStore.h"
#include "VumoNotch/core/surface/RudaPacking.h"
#include "VumoNotch/settings/RudaPanesContext.h"
#include "VumoNotch/settings/SettingsCore.h"
#include "VumoPlatform/support/QtText.h"

#include <algorithm>
#include <cmath>

namespace vumo::app {

using kit::WidgetID;
using platform::toQString;

namespace deskpane {

std::vector<WidgetID> listedOrder(const std::vector<WidgetID>& stored, bool sandboxed) {
    std::vector<WidgetID> order = kit::WidgetLayoutEngine::normalise(stored);
    if (sandboxed) {
        // Erased after normalising, because normalising completes the list and would put the
        // mirror back.
        std::erase(order, WidgetID::mirror);
    }
    return order;
}

double previewScale(double totalWidth) {
    // A row 860 wide gets 430 / 860 = 0.5. One 215 wide would get 2.0 and is held at 1.0. A width
    // of zero or less gives 1.0, which avoids the division.
    return totalWidth > 0 ? std::min(previewWidth / totalWidth, 1.0) : 1.0;
}

int roundedCells(double value) {
    // NaN and the infinities become 0, as they have no whole-number value to convert.
    if (!std::isfinite(value)) {
        return 0;
    }
    // Clamping comes first so that the rounded value is sure to fit an int. 2.5 becomes 3 and -2.5
    // becomes -3.
    return static_cast<int>(std::lround(std::clamp(value, -1e6, 1e6)));
}

std::string overflowWarning(const std::vector<WidgetID>& overflow) {
    if (overflow.empty()) {
        return {};
    }
    std::string text;
    for (const WidgetID id : overflow) {
        if (!text.empty()) {
            text += ", ";
        }
        text += kit::displayName(id);
    }
    // The verb follows the count: one name reads "Weather doesn't fit and won't be shown.", two
    // read "Weather, Clipboard don't fit and won't be shown."
    text += overflow.size() == 1 ? " doesn't" : " don't";
    text += " fit and won't be shown.";
    return text;
}

} // namespace deskpane

namespace {

int shownCells(const kit::WidgetCells& cells, WidgetID id) {
    const auto found = cells.find(id);
    // A widget without a stored width shows its default, so the list needs no entry for every
    // widget.
    return found == cells.end() ? kit::defaultCells(id) : found->second;
}

template <typename T>
QVariantList variants(const std::vector<T>& values) {
    QVariantList list;
    list.reserve(static_cast<qsizetype>(values.size()));
    for (const T& value : values) {
        // Each struct is wrapped as its own gadget type, which lets QML read its declared
        // properties by name.
        list.append(QVariant::fromValue(value));
    }
    return list;
}

} // namespace

void RudaPaneModel::attachFrom(PaneFacts& facts) {
    attach(facts.core(), facts.rudaPanes());
}

void RudaPaneModel::attach(SettingsCore& core, RudaPanesContext& ruda) {
    if (!attachOnce(&core)) {
        return;
    }
    // Set before the first read, which asks this context for the screen width.
    m_ruda = &ruda;
    m_revision = core.settings().observeRevision([this](std::int64_t) { read(); });
    read();
}

kit::SettingsStore* RudaPaneModel::store() const {
    return core() != nullptr ? &core()->settings() : nullptr;
}

bool RudaPaneModel::sandboxed() const {
    return core() != nullptr && core()->profile().isSandboxed();
}

// Builds the complete new state in locals, compares it with the members and only then replaces
// them. The view therefore sees either the old state or the new one, not a mix.
void RudaPaneModel::read() {
    const kit::SettingsStore* settings = store();
    if (!settings) {
        return;
    }
    const bool sandbox = sandboxed();
    std::vector<WidgetID> order = deskpane::listedOrder(settings->widgetOrder(), sandbox);
    const std::set<WidgetID> enabled = settings->enabledWidgets();
    const kit::WidgetCells cells = settings->widgetCells();

    std::vector<RudaWidgetRow> rows;
    const int count = static_cast<int>(order.size());
    for (int p = 0; p < count; ++p) {
        const WidgetID id = order[static_cast<std::size_t>(p)];
        // The last two fields are the arrows. With three rows, p = 0 can only move down, p = 1
        // both ways and p = 2 only up; a single row can do neither.
        rows.push_back({toQString(kit::rawValue(id)), toQString(kit::displayName(id)),
                        toQString(kit::symbol(id)), p, id == m_selected, enabled.contains(id),
                        shownCells(cells, id), p > 0, p < count - 1});
    }

    // Packed from the settings themselves rather than from the rows above, with the sandbox flag
    // passed on so both leave out the same widget.
    kit::RudaLayout layout =
        rudapacking::pack(*settings, sandbox, rudapacking::available(m_ruda->mainScreenWidth()));
    const double scale = deskpane::previewScale(layout.totalWidth);
    std::vector<RudaPreviewTile> tiles;
    for (const kit::WidgetPlacement& placement : layout.placements) {
        // At scale 0.5 a placement 200 wide is drawn at 100, while one 40 wide would come to 20
        // and is raised to the minimum of 30.
        tiles.push_back({toQString(kit::rawValue(placement.id)), toQString(kit::displayName(placement.id)),
                         toQString(kit::symbol(placement.id)),
                         std::max(placement.width * scale, deskpane::minimumTileWidth),
                         placement.id == m_selected});
    }
    const QString warning = toQString(deskpane::overflowWarning(layout.overflow));
    // The selection can name a widget that the list leaves out, such as the mirror when sandboxed;
    // the width card is then hidden.
    const bool hasWidthCard = std::find(order.begin(), order.end(), m_selected) != order.end();
    const double widthValue = shownCells(cells, m_selected);

    // The order needs no comparison of its own: the rows carry the ids in that order, so equal
    // rows mean an equal order.
    if (rows == m_rows && tiles == m_tiles && warning == m_warning && hasWidthCard == m_hasWidthCard &&
        widthValue == m_widthValue && layout == m_layout) {
        return;
    }
    m_order = std::move(order);
    m_rows = std::move(rows);
    m_tiles = std::move(tiles);
    m_layout = std::move(layout);
    m_warning = warning;
    m_hasWidthCard = hasWidthCard;
    m_widthValue = widthValue;
    emit changed();
}

QString RudaPaneModel::selected() const {
    return toQString(kit::rawValue(m_selected));
}

QVariantList RudaPaneModel::rows() const {
    return variants(m_rows);
}

QVariantList RudaPaneModel::tiles() const {
    return variants(m_tiles);
}

QString RudaPaneModel::widthTitle() const {
    return toQString(kit::displayName(m_selected));
}

int RudaPaneModel::widthFrom() const {
    return kit::minCells(m_selected);
}

int RudaPaneModel::widthTo() const {
    return kit::maxCells(m_selected);
}

QString RudaPaneModel::widthFootnote() const {
    return QStringLiteral(
               "Each cell is %1 pt. A widget won't go below %2 cells — narrower than that it stops "
               "being useful rather than just tight.")
        .arg(rudapacking::engine().cellWidth)
        .arg(kit::minCells(m_selected));
}

void RudaPaneModel::select(const QString& widget) {
    const auto id = kit::fromRawValue<WidgetID>(widget.toStdString());
    if (id && *id != m_selected) {
        m_selected = *id;
        // The highlights and the width card follow; the store is untouched. The rows always change,
        // so the change is announced.
        read();
    }
}

void RudaPaneModel::setEnabled(const QString& widget, bool on) {
    const auto id = kit::fromRawValue<WidgetID>(widget.toStdString());
    if (kit::SettingsStore* settings = store(); settings && id) {
        settings->setWidget(*id, on);
        layoutChanged();
    }
}

void RudaPaneModel::move(int index, int step) {
    kit::SettingsStore* settings = store();
    // The index refers to m_order as of the last read. Before attach the store is null and the
    // order empty, so nothing is moved.
    if (!settings || index < 0 || index >= static_cast<int>(m_order.size())) {
        return;
    }
    settings->setWidgetOrder(kit::WidgetLayoutEngine::move(m_order, index, index + step));
    layoutChanged();
}

void RudaPaneModel::setWidth(double value) {
    if (kit::SettingsStore* settings = store()) {
        // Writes to whichever widget is selected at this moment, after rounding the slider's
        // fraction to whole cells.
        settings->setCells(deskpane::roundedCells(value), m_selected);
        layoutChanged();
    }
}

// Call after the store write, since the Desks are packed from the settings as they stand at that
// time.
void RudaPaneModel::layoutChanged() {
    if (m_ruda != nullptr) {
        m_ruda->relayoutWidgets();
    }
}

} // namespace vumo::app
