#pragma once

#include "VumoKit/ruda/RudaLayout.h"
#include "VumoKit/ruda/WidgetID.h"
#include "VumoKit/support/Signal.h"
#include "VumoNotch/settings/PaneModel.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <string>
#include <vector>

namespace vumo::kit {
class SettingsStore;
}

namespace vumo::app {

class RudaPanesContext;
class SettingsCore;

// The Desk pane's rules, apart from the store.
namespace deskpane {

// Widest the preview's row is drawn, and the narrowest a tile is drawn.
inline constexpr double previewWidth = 430;
inline constexpr double minimumTileWidth = 30;

// Every widget once, in the stored order completed by declaration order; no camera mirror in the
// sandboxed edition.
std::vector<kit::WidgetID> listedOrder(const std::vector<kit::WidgetID>& stored, bool sandboxed);
// Shrinks a row wider than the preview; never enlarges.
double previewScale(double totalWidth);
// A slider's value as a whole number of cells, halves away from zero.
int roundedCells(double value);
// "Weather, Clipboard don't fit and won't be shown."; empty when everything fits.
std::string overflowWarning(const std::vector<kit::WidgetID>& overflow);

} // namespace deskpane

// One widget's row of the Desk pane's list.
struct RudaWidgetRow {
    Q_GADGET
    QML_VALUE_TYPE(deskWidgetRow)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString symbol MEMBER symbol)
    Q_PROPERTY(int index MEMBER index)
    Q_PROPERTY(bool selected MEMBER selected)
    Q_PROPERTY(bool enabled MEMBER enabled)
    Q_PROPERTY(int cells MEMBER cells)
    Q_PROPERTY(bool canMoveUp MEMBER canMoveUp)
    Q_PROPERTY(bool canMoveDown MEMBER canMoveDown)

public:
    QString id;
    QString name;
    QString symbol;
    int index = 0;
    bool selected = false;
    bool enabled = false;
    int cells = 0;
    bool canMoveUp = false;
    bool canMoveDown = false;

    friend bool operator==(const RudaWidgetRow&, const RudaWidgetRow&) = default;
};

// One placed widget of the Desk pane's preview, its width already scaled.
struct RudaPreviewTile {
    Q_GADGET
    QML_VALUE_TYPE(deskPreviewTile)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString symbol MEMBER symbol)
    Q_PROPERTY(double width MEMBER width)
    Q_PROPERTY(bool selected MEMBER selected)

public:
    QString id;
    QString name;
    QString symbol;
    double width = 0;
    bool selected = false;

    friend bool operator==(const RudaPreviewTile&, const RudaPreviewTile&) = default;
};

// The Desk pane: the widget list with its switches and arrows, the selected widget's width, and a
// preview packed by the Desk's own packing against the main screen, with what will not fit. Every
// write to the layout settings re-packs the open Desks. The selection starts at the media player and
// is the only thing kept; the rest follows the store. Main thread.
class RudaPaneModel : public PaneModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString selected READ selected NOTIFY changed)
    // RudaWidgetRow values, in list order.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    // RudaPreviewTile values, left to right.
    Q_PROPERTY(QVariantList tiles READ tiles NOTIFY changed)
    Q_PROPERTY(QString warning READ warning NOTIFY changed)
    // The selected widget's width card.
    Q_PROPERTY(bool hasWidthCard READ hasWidthCard NOTIFY changed)
    Q_PROPERTY(QString widthTitle READ widthTitle NOTIFY changed)
    Q_PROPERTY(int widthFrom READ widthFrom NOTIFY changed)
    Q_PROPERTY(int widthTo READ widthTo CONSTANT)
    Q_PROPERTY(double widthValue READ widthValue NOTIFY changed)
    Q_PROPERTY(QString widthFootnote READ widthFootnote NOTIFY changed)

public:
    using PaneModel::PaneModel;

    // Once; both must outlive the model.
    void attach(SettingsCore& core, RudaPanesContext& ruda);

    QString selected() const;
    QVariantList rows() const;
    QVariantList tiles() const;
    QString warning() const { return m_warning; }
    bool hasWidthCard() const { return m_hasWidthCard; }
    QString widthTitle() const;
    int widthFrom() const;
    int widthTo() const;
    double widthValue() const { return m_widthValue; }
    QString widthFootnote() const;

    const kit::RudaLayout& layout() const { return m_layout; }

    Q_INVOKABLE void select(const QString& widget);
    Q_INVOKABLE void setEnabled(const QString& widget, bool on);
    // Moves the row at `index` one place up (-1) or down (+1).
    Q_INVOKABLE void move(int index, int step);
    // The selected widget's width, from the slider.
    Q_INVOKABLE void setWidth(double value);

signals:
    void changed();

private:
    void attachFrom(PaneFacts& facts) override;
    kit::SettingsStore* store() const;
    bool sandboxed() const;
    void read();
    void layoutChanged();

    RudaPanesContext* m_ruda = nullptr;
    kit::Subscription m_revision;
    kit::WidgetID m_selected = kit::WidgetID::media;
    std::vector<kit::WidgetID> m_order;
    std::vector<RudaWidgetRow> m_rows;
    std::vector<RudaPreviewTile> m_tiles;
    kit::RudaLayout m_layout;
    QString m_warning;
    bool m_hasWidthCard = false;
    double m_widthValue = 0;
};

} // namespace vumo::app
