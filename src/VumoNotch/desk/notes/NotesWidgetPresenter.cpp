#include "VumoNotch/desk/notes/NotesWidgetPresenter.h"

#include "VumoNotch/desk/RudaWidgets.h"

#include "VumoNotch/desk/RudaHub.h"

#include "VumoNotch/desk/RudaActions.h"
#include "VumoNotch/desk/notes/NoteCursor.h"
#include "VumoSync/repository/RudaRepository.h"
// The model's header reaches its panel through inline accessors that need the whole type.
#include "VumoNotch/core/surface/NotchPanel.h"
#include "VumoNotch/core/surface/NotchViewModel.h"

namespace vumo::app {

NotesWidgetPresenter::NotesWidgetPresenter(NotchViewModel& model, RudaActions& actions, QObject* parent)
    : QObject(parent), m_model(model), m_actions(actions), m_noteActions(actions) {
    connect(&m_actions.hub(), &RudaHub::servicesChanged, this, &NotesWidgetPresenter::followRepository);
    for (const auto signal : {&RudaHub::servicesChanged, &RudaHub::storeProblemChanged}) {
        connect(&m_actions.hub(), signal, this, &NotesWidgetPresenter::noticeChanged);
    }
    connect(&m_actions.hub(), &RudaHub::savingNoticeChanged, this,
            &NotesWidgetPresenter::savingNoticeChanged);
    followRepository();
}

NotesWidgetPresenter::~NotesWidgetPresenter() {
    disconnect(m_repositoryNote);
}

QString NotesWidgetPresenter::notice() const {
    return m_actions.hub().recordsNotice();
}

QString NotesWidgetPresenter::savingNotice() const {
    return m_actions.hub().savingNotice(sync::RecordKind::note);
}

QString NotesWidgetPresenter::text() const {
    return m_noteActions.noteText();
}

void NotesWidgetPresenter::edit(const QString& text) {
    if (text == m_noteActions.noteText()) {
        return;
    }
    m_noteActions.setNoteText(text);
    // A write that went nowhere (no store) leaves the editor showing what is kept.
    if (m_noteActions.noteText() != text) {
        emit textChanged();
    }
}

void NotesWidgetPresenter::leave(const QString& editorText) {
    m_noteActions.commitNote(editorText);
}

int NotesWidgetPresenter::cursorAfterArrival(int offset) const {
    return noteCursorAfterArrival(text(), offset);
}

void NotesWidgetPresenter::followRepository() {
    sync::RudaRepository* repository = m_actions.hub().repository();
    if (repository == m_repository) {
        return;
    }
    const QString before = m_repository ? m_repository->noteText() : QString();
    disconnect(m_repositoryNote);
    m_repository = repository;
    if (repository != nullptr) {
        m_repositoryNote = connect(repository, &sync::RudaRepository::noteTextChanged, this,
                                   &NotesWidgetPresenter::textChanged);
    }
    if (text() != before) {
        emit textChanged();
    }
}

// The synced scratch note.
RudaWidgetKind notesWidgetKind(const RudaWidgetEnvironment&) {
    return {QStringLiteral("NotesWidget.qml"), [](NotchViewModel& model, RudaActions& actions) {
                return std::make_unique<NotesWidgetPresenter>(model, actions);
            }};
}

} // namespace vumo::app
