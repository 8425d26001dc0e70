#pragma once

#include "VumoNotch/settings/PaneModel.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace vumo::app {

class AppsPanesContext;
class SettingsCore;

// The Buddy pane's writes: each one stores its setting, then has every display's buddy follow. The
// pane reads the settings through the bindings. Main thread.
class BuddyPaneModel : public PaneModel {
    Q_OBJECT
    QML_ELEMENT
    // Per character in order: `value` (raw), `title`, `blurb`.
    Q_PROPERTY(QVariantList characters READ characters CONSTANT)
    // Per side in order: `value` (raw), `title`, `anchor` (x of the tie point in the 132 wide view).
    Q_PROPERTY(QVariantList sides READ sides CONSTANT)
    // What the tiles and the stage hang for the custom character, whatever the user typed.
    Q_PROPERTY(QString defaultEmoji READ defaultEmoji CONSTANT)

public:
    using PaneModel::PaneModel;

    // Once; both must outlive the model.
    void attach(SettingsCore& core, AppsPanesContext& apps);

    static QVariantList characters();
    static QVariantList sides();
    static QString defaultEmoji();
    // The tie point for a side's raw value; a value naming no side reads as the store's default.
    Q_INVOKABLE static double anchorX(const QString& side);

    Q_INVOKABLE void setEnabled(bool on);
    // A raw value naming no case writes nothing and tells nobody.
    Q_INVOKABLE void setCharacter(const QString& character);
    Q_INVOKABLE void setEmoji(const QString& text);
    Q_INVOKABLE void setSide(const QString& side);

private:
    void attachFrom(PaneFacts& facts) override;
    void changed();

    AppsPanesContext* m_apps = nullptr;
};

} // namespace vumo::app
