#pragma once

#include "VumoNotch/desk/notes/NoteActions.h"
#include "VumoPlatform/runtime/Scheduler.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>
#include <utility>

namespace vumo::sync {
class RudaRepository;
}

namespace vumo::app {

struct RudaWidgetEnvironment;
struct RudaWidgetKind;

class RudaActions;
class NotchViewModel;

// The notes widget: the repository's scratch note for the editor, and the user's edits saved through
// the Desk actions. What is typed is handed over when typing pauses, when the editor loses the focus
// or leaves the screen and when the application quits, not key by key, so another computer merges
// finished lines; at every key it is only kept on this computer, so that a crash loses none of it.
// Until then the editor keeps what is typed, and a note that arrives meanwhile shows only at the
// hand-over, merged with the edit. Text that arrives from the repository is shown and never saved
// back. It follows the hub's repository, one that arrives later too: what is typed while the store
// opens is kept, and handed over at the first pause once it is open, after the stored text. Main
// thread only.
class NotesWidgetPresenter final : public QObject {
    Q_OBJECT
    // What the editor shows: the edit not yet handed over, else the repository's note text; empty
    // without a repository.
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
    // Said in place of taking input while the records are not open (why nothing could be kept);
    // empty while they are.
    Q_PROPERTY(QString notice READ notice NOTIFY noticeChanged)
    // Whether the editor takes input: while the store opens too, not once it was refused.
    Q_PROPERTY(bool takesInput READ takesInput NOTIFY noticeChanged)
    // Said at the editor's foot while the note's last change is not in the store; empty once it is.
    Q_PROPERTY(QString savingNotice READ savingNotice NOTIFY savingNoticeChanged)

public:
    // How long typing rests before the edit is handed over.
    static constexpr kit::TimeInterval typingPause = 1.0;

    // The model, actions and scheduler must outlive the presenter.
    NotesWidgetPresenter(NotchViewModel& model, RudaActions& actions, platform::Scheduler& scheduler,
                         QObject* parent = nullptr);
    ~NotesWidgetPresenter() override;

    QString text() const;

    // The user changed the editor's text to `text`; the same text again is no edit.
    Q_INVOKABLE void edit(const QString& text);
    // The editor loses the focus or leaves the screen holding `editorText`: hands it over now.
    Q_INVOKABLE void leave(const QString& editorText);
    // Where the insertion point at `offset` in `before` goes once text() has replaced it.
    Q_INVOKABLE int cursorAfterArrival(const QString& before, int offset) const;

    QString notice() const;
    bool takesInput() const;
    QString savingNotice() const;

signals:
    void textChanged();
    void noticeChanged();
    void savingNoticeChanged();

private:
    void followRepository();
    void noteArrived();
    void startPause();
    // A store refused while nothing was open: what was typed can be kept nowhere.
    void dropDraftIfRefused();
    // Saves the edit not yet handed over, if any.
    void handOver();
    // The note as the edit makes it, and what it was typed over.
    std::pair<QString, QString> edited() const;
    // Keeps the edit in the store at every key, until it is handed over.
    void keepDraft();

    NotchViewModel& m_model;
    RudaActions& m_actions;
    NoteActions m_noteActions;
    platform::Scheduler& m_scheduler;
    platform::Scheduler::TimerId m_pause = 0;
    // The edit not yet handed over, and the note as it showed when the edit began.
    std::optional<QString> m_draft;
    QString m_editedFrom;
    // The edit began while the store opened, over none of its text.
    bool m_typedWhileOpening = false;
    QPointer<sync::RudaRepository> m_repository;
    QMetaObject::Connection m_repositoryNote;
};

// The widget's entry in the Desk's catalogue.
RudaWidgetKind notesWidgetKind(const RudaWidgetEnvironment& environment);

} // namespace vumo::app
