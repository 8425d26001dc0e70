#include "VumoNotch/desk/notes/NotesWidgetPresenter.h"

#include "VumoNotch/desk/RudaWidgets.h"

#include "VumoNotch/desk/RudaHub.h"
#include "VumoNotch/desk/RudaRecordsNotice.h"

#include "VumoNotch/desk/RudaActions.h"
#include "VumoNotch/desk/notes/NoteCursor.h"
#include "VumoSync/repository/RudaRepository.h"
// The model's header reaches its panel through inline accessors that need the whole type.
#include "VumoNotch/core/surface/NotchPanel.h"
#include "VumoNotch/core/surface/NotchViewModel.h"

#include <QCoreApplication>

#include <utility>

namespace vumo::app {

namespace {

// `typed` after `stored`, on lines of its own.
QString typedAfter(const QString& stored, const QString& typed) {
    if (stored.isEmpty() || typed.isEmpty() || stored.endsWith(QLatin1Char('\n'))) {
        return stored + typed;
    }
    return stored + QLatin1Char('\n') + typed;
}

} // namespace

NotesWidgetPresenter::NotesWidgetPresenter(NotchViewModel& model, RudaActions& actions,
                                           platform::Scheduler& scheduler, QObject* parent)
    : QObject(parent), m_model(model), m_actions(actions), m_noteActions(actions), m_scheduler(scheduler) {
    connect(&m_actions.hub(), &RudaHub::servicesChanged, this, &NotesWidgetPresenter::followRepository);
    for (const auto signal : {&RudaHub::servicesChanged, &RudaHub::storeProblemChanged}) {
        connect(&m_actions.hub(), signal, this, &NotesWidgetPresenter::noticeChanged);
    }
    connect(&m_actions.hub(), &RudaHub::storeProblemChanged, this, &NotesWidgetPresenter::dropDraftIfRefused);
    if (auto* application = QCoreApplication::instance()) {
        connect(application, &QCoreApplication::aboutToQuit, this, &NotesWidgetPresenter::handOver);
    }
    connect(&m_actions.hub(), &RudaHub::savingNoticeChanged, this,
            &NotesWidgetPresenter::savingNoticeChanged);
    followRepository();
}

NotesWidgetPresenter::~NotesWidgetPresenter() {
    handOver();
    disconnect(m_repositoryNote);
}

QString NotesWidgetPresenter::notice() const {
    const RudaHub& hub = m_actions.hub();
    return recordsNotice(hub.repository() != nullptr, hub.storeProblem());
}

bool NotesWidgetPresenter::takesInput() const {
    const RudaHub& hub = m_actions.hub();
    return recordsTakeInput(hub.repository() != nullptr, hub.storeProblem());
}

QString NotesWidgetPresenter::savingNotice() const {
    return m_actions.hub().savingNotice(sync::RecordKind::note);
}

QString NotesWidgetPresenter::text() const {
    return m_draft ? *m_draft : m_noteActions.noteText();
}

void NotesWidgetPresenter::edit(const QString& text) {
    if (text == this->text()) {
        return;
    }
    // A write that would go nowhere (a refused store) leaves the editor showing what is kept.
    if (!takesInput()) {
        emit textChanged();
        return;
    }
    // While the store opens the note shows nothing: the edit goes after the stored text later.
    if (!m_draft) {
        m_editedFrom = m_noteActions.noteText();
        m_typedWhileOpening = !m_repository;
    }
    m_draft = text;
    keepDraft();
    startPause();
}

std::pair<QString, QString> NotesWidgetPresenter::edited() const {
    if (!m_typedWhileOpening) {
        return {*m_draft, m_editedFrom};
    }
    const QString stored = m_noteActions.noteText();
    return {typedAfter(stored, *m_draft), stored};
}

void NotesWidgetPresenter::keepDraft() {
    if (m_repository && m_draft) {
        const auto [text, editedFrom] = edited();
        m_noteActions.keepDraft(text, editedFrom);
    }
}

void NotesWidgetPresenter::startPause() {
    m_scheduler.cancel(m_pause);
    m_pause = m_scheduler.scheduleOnce(typingPause, [this] {
        m_pause = 0;
        handOver();
    });
}

void NotesWidgetPresenter::dropDraftIfRefused() {
    if (m_repository || takesInput() || !m_draft) {
        return;
    }
    m_scheduler.cancel(std::exchange(m_pause, 0));
    m_draft.reset();
    emit textChanged();
}

void NotesWidgetPresenter::leave(const QString& editorText) {
    edit(editorText);
    handOver();
}

void NotesWidgetPresenter::handOver() {
    m_scheduler.cancel(std::exchange(m_pause, 0));
    // Typed while the store opens: kept for it. The repository may also be gone before the widget
    // at quit.
    if (!m_repository) {
        if (!takesInput()) {
            m_draft.reset();
        }
        return;
    }
    if (!m_draft) {
        return;
    }
    // The draft stays while the repository saves, so its change of text is not shown twice.
    const QString shown = *m_draft;
    const auto [draft, editedFrom] = edited();
    m_noteActions.saveNote(draft, editedFrom);
    m_draft.reset();
    // What another computer wrote meanwhile, or the stored text typed after, shows now with the edit.
    if (text() != shown) {
        emit textChanged();
    }
}

int NotesWidgetPresenter::cursorAfterArrival(const QString& before, int offset) const {
    return noteCursorAfterArrival(before, text(), offset);
}

void NotesWidgetPresenter::noteArrived() {
    // Never under the user's typing: it shows once the edit is handed over.
    if (!m_draft) {
        emit textChanged();
    }
}

void NotesWidgetPresenter::followRepository() {
    sync::RudaRepository* repository = m_actions.hub().repository();
    if (repository == m_repository) {
        return;
    }
    // The hub holds the new repository already: what showed came from the one followed so far.
    const QString before = m_draft ? *m_draft : m_repository ? m_repository->noteText() : QString();
    disconnect(m_repositoryNote);
    m_repository = repository;
    if (repository != nullptr) {
        m_repositoryNote = connect(repository, &sync::RudaRepository::noteTextChanged, this,
                                   &NotesWidgetPresenter::noteArrived);
        // What was typed while the store opened goes in at the next pause, after the stored text
        // (it was typed over none of it).
        if (m_draft) {
            keepDraft();
            startPause();
        }
    } else {
        // Nothing typed can be kept any more.
        m_scheduler.cancel(std::exchange(m_pause, 0));
        m_draft.reset();
    }
    if (text() != before) {
        emit textChanged();
    }
}

// The synced scratch note.
RudaWidgetKind notesWidgetKind(const RudaWidgetEnvironment& environment) {
    return {QStringLiteral("NotesWidget.qml"),
            [&scheduler = environment.scheduler](NotchViewModel& model, RudaActions& actions) {
                return std::make_unique<NotesWidgetPresenter>(model, actions, scheduler);
            }};
}

} // namespace vumo::app
