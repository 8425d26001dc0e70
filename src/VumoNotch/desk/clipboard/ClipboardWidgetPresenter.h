#pragma once

#include "VumoNotch/desk/clipboard/ClipActions.h"

#include "VumoNotch/desk/clipboard/ClipRowListModel.h"

#include <QObject>
#include <QString>

namespace vumo::platform {
class Scheduler;
}

namespace vumo::app {

struct RudaWidgetEnvironment;
struct RudaWidgetKind;

class RudaActions;
class NotchViewModel;

// The Desk's clipboard widget: the hub's clipboard history, newest first, as rows
// keyed by the clip's id. A click puts a clip back on the clipboard and its row says "Copied" for a
// moment, whatever the clipboard made of it; removing and clearing go through the Desk actions,
// whose change the hub tells.
class ClipboardWidgetPresenter final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* rows READ rows CONSTANT)
    Q_PROPERTY(bool hasClips READ hasClips NOTIFY hasClipsChanged)

public:
    // Everything given must outlive the presenter.
    ClipboardWidgetPresenter(NotchViewModel& model, RudaActions& actions, platform::Scheduler& scheduler,
                             QObject* parent = nullptr);

    ClipRowListModel* rows() { return &m_rows; }
    bool hasClips() const { return m_rows.rowCount() > 0; }

    // An id no longer listed does nothing.
    Q_INVOKABLE void restore(const QString& id);
    Q_INVOKABLE void remove(const QString& id);
    Q_INVOKABLE void clear();

signals:
    void hasClipsChanged();

private:
    void refreshRows();

    NotchViewModel& m_model;
    RudaActions& m_actions;
    ClipActions m_clipActions;
    ClipRowListModel m_rows;
};

// The widget's entry in the Desk's catalogue.
RudaWidgetKind clipboardWidgetKind(const RudaWidgetEnvironment& environment);

} // namespace vumo::app
