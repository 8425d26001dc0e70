#pragma once

#include "VumoKit/support/Uuid.h"
#include "VumoNotch/desk/todos/TodoActions.h"
#include "VumoNotch/desk/todos/TodoListModel.h"
#include "VumoNotch/desk/todos/TodoRow.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

namespace vumo::sync {
class RudaRepository;
}

namespace vumo::app {

struct RudaWidgetEnvironment;
struct RudaWidgetKind;

class RudaActions;
class NotchViewModel;

// The to-do widget: the repository's to-dos in the widget's order as keyed rows, the counter, the
// composer's text and focus, and which row is in edit mode (one at most). It follows the hub's
// repository, one that arrives later too, and changes to-dos only through the Desk actions; it
// keeps no to-do of its own. Main thread only.
class TodoWidgetPresenter final : public QObject, private TodoRowHost {
    Q_OBJECT
    // TodoListModel: one `row` (a TodoRow) per to-do.
    Q_PROPERTY(QObject* rows READ rowsObject CONSTANT)
    Q_PROPERTY(bool empty READ empty NOTIFY listChanged)
    // Empty when no to-do is open: no counter.
    Q_PROPERTY(QString counterText READ counterText NOTIFY listChanged)
    Q_PROPERTY(QString draft READ draft WRITE setDraft NOTIFY draftChanged)
    Q_PROPERTY(bool fieldFocused READ fieldFocused WRITE setFieldFocused NOTIFY fieldFocusedChanged)
    // The to-do in edit mode; empty for none.
    Q_PROPERTY(QString editingId READ editingId NOTIFY editingIdChanged)
    // Said in place of taking input while the records are not open (why nothing could be kept);
    // empty while they are.
    Q_PROPERTY(QString notice READ notice NOTIFY noticeChanged)
    // The composer takes keys while the store opens, not once it was refused.
    Q_PROPERTY(bool takesInput READ takesInput NOTIFY noticeChanged)
    // Said under the composer while the last change of a to-do is not in the store; empty once it is.
    Q_PROPERTY(QString savingNotice READ savingNotice NOTIFY savingNoticeChanged)

public:
    // The model and actions must outlive the presenter.
    TodoWidgetPresenter(NotchViewModel& model, RudaActions& actions, QObject* parent = nullptr);
    ~TodoWidgetPresenter() override;

    TodoListModel& rows() { return m_rows; }
    QObject* rowsObject() { return &m_rows; }
    bool empty() const { return m_rows.rowCount() == 0; }
    QString counterText() const { return m_counterText; }

    QString draft() const { return m_draft; }
    void setDraft(const QString& draft);
    bool fieldFocused() const { return m_fieldFocused; }
    void setFieldFocused(bool focused);

    std::optional<kit::Uuid> editingID() const { return m_editingID; }
    QString editingId() const;

    // Return in the composer: adds the draft as typed, blank or not, then clears the field and
    // keeps it focused for the next one. While the store opens the draft stays, and is added once it
    // is open.
    Q_INVOKABLE void submit();

    QString notice() const;
    bool takesInput() const;
    QString savingNotice() const;

signals:
    void listChanged();
    void draftChanged();
    void fieldFocusedChanged();
    void editingIdChanged();
    void noticeChanged();
    void savingNoticeChanged();

private:
    void toggle(kit::Uuid id) override;
    void favorite(kit::Uuid id) override;
    void remove(kit::Uuid id) override;
    void beginEdit(kit::Uuid id) override;
    void rename(kit::Uuid id, const QString& title) override;
    void endEdit(kit::Uuid id) override;
    void showMenu(kit::Uuid id, QPointF globalPosition) override;

    void followRepository();
    // Adds the draft and clears the field; false when there is no store to add it to.
    bool addDraft();
    void refresh();
    void setEditingID(std::optional<kit::Uuid> id);

    NotchViewModel& m_model;
    RudaActions& m_actions;
    TodoActions m_todoActions;
    TodoListModel m_rows{*this};
    QPointer<sync::RudaRepository> m_repository;
    QMetaObject::Connection m_repositoryList;
    QString m_counterText;
    QString m_draft;
    bool m_fieldFocused = false;
    std::optional<kit::Uuid> m_editingID;
    // Return was pressed before the store was open.
    bool m_submitWhenOpen = false;
};

// The widget's entry in the Desk's catalogue.
RudaWidgetKind todoWidgetKind(const RudaWidgetEnvironment& environment);

} // namespace vumo::app
