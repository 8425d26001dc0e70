#pragma once

#include "VumoNotch/desk/notes/NoteActions.h"

#include <QObject>
#include <QPointer>
#include <QString>

namespace vumo::sync {
class RudaRepository;
}

namespace vumo::app {

struct RudaWidgetEnvironment;
struct RudaWidgetKind;

class RudaActions;
class NotchViewModel;

// The notes widget: the repository's scratch note for the editor, and the user's edits saved through
// the Desk actions, each once. Text that arrives from the repository is shown and never saved back.
// It follows the hub's repository, one that arrives later too, and keeps no text of its own.
// Main thread only.
class NotesWidgetPresenter final : public QObject {
    Q_OBJECT
    // What the editor shows: the repository's note text; empty without a repository.
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
    // Said in place of taking input while the records are not open (why nothing could be kept);
    // empty while they are.
    Q_PROPERTY(QString notice READ notice NOTIFY noticeChanged)
    // Said at the editor's foot while the note's last change is not in the store; empty once it is.
    Q_PROPERTY(QString savingNotice READ savingNotice NOTIFY savingNoticeChanged)

public:
    // The model and actions must outlive the presenter.
    NotesWidgetPresenter(NotchViewModel& model, RudaActions& actions, QObject* parent = nullptr);
    ~NotesWidgetPresenter() override;

    QString text() const;

    // The user changed the editor's text to `text`; the same text again is no edit.
    Q_INVOKABLE void edit(const QString& text);
    // The editor leaves the screen holding `editorText`.
    Q_INVOKABLE void leave(const QString& editorText);
    // Where the insertion point at `offset` goes once `text` has replaced the editor's text.
    Q_INVOKABLE int cursorAfterArrival(int offset) const;

    QString notice() const;
    QString savingNotice() const;

signals:
    void textChanged();
    void noticeChanged();
    void savingNoticeChanged();

private:
    void followRepository();

    NotchViewModel& m_model;
    RudaActions& m_actions;
    NoteActions m_noteActions;
    QPointer<sync::RudaRepository> m_repository;
    QMetaObject::Connection m_repositoryNote;
};

// The widget's entry in the Desk's catalogue.
RudaWidgetKind notesWidgetKind(const RudaWidgetEnvironment& environment);

} // namespace vumo::app
