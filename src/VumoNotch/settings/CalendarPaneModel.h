#pragma once

#include "VumoKit/support/Signal.h"
#include "VumoNotch/settings/PaneModel.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <set>
#include <string>
#include <vector>

namespace vumo::app {

class InformationPanesContext;
class SettingsCore;

// What the Calendar pane shows of the calendar service and what its buttons do: the access card, one
// row per calendar with its switch, and the time of the last refresh. It follows the service and the
// store while it lives, and hands the filter to the service whenever one of the settings the events
// are loaded by changes. Main thread.
class CalendarPaneModel : public PaneModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool showsAccessCard READ showsAccessCard NOTIFY changed)
    Q_PROPERTY(QString accessMessage READ accessMessage NOTIFY changed)
    Q_PROPERTY(QString accessButton READ accessButton NOTIFY changed)
    // One map per calendar in the service's order: id, title, color, visible.
    Q_PROPERTY(QVariantList calendars READ calendars NOTIFY changed)
    // Empty before the first refresh.
    Q_PROPERTY(QString lastRefreshed READ lastRefreshed NOTIFY changed)

public:
    using PaneModel::PaneModel;

    // Once; both must outlive the model.
    void attach(SettingsCore& core, InformationPanesContext& information);

    bool showsAccessCard() const;
    QString accessMessage() const;
    QString accessButton() const;
    QVariantList calendars() const;
    QString lastRefreshed() const;

    // "Continue" asks for access; every other state's button opens the desktop's page for it.
    Q_INVOKABLE void pressAccessButton();
    Q_INVOKABLE void setVisible(const QString& id, bool shown);
    Q_INVOKABLE void selectAll();
    Q_INVOKABLE void clear();
    Q_INVOKABLE void refreshNow();

signals:
    void changed();

private:
    void attachFrom(PaneFacts& facts) override;
    void storeVisible(const std::set<std::string>& visible);

    InformationPanesContext* m_information = nullptr;
    std::vector<kit::Subscription> m_watches;
};

} // namespace vumo::app
