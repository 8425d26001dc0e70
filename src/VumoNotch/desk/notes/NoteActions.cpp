/*
 * Passes the note's reads and writes to the repository the hub holds at that moment, asked for
 * again on each call and not stored, so a repository that comes or goes between two calls is
 * followed without a signal.
 */
#include "VumoNotch/desk/notes/NoteActions.h"

#include "VumoNotch/desk/RudaActions.h"
#include "VumoNotch/desk/RudaHub.h"
#include "VumoSync/repository/RudaRepository.h"

namespace vumo::app {

QString NoteActions::noteText() const {
    const sync::RudaRepository* repository = m_desk.hub().repository();
    // An empty result can also be an open note without text; isOpen() tells the two apart.
    return repository ? repository->noteText() : QString();
}

bool NoteActions::isOpen() const {
    return m_desk.hub().repository() != nullptr;
}

void NoteActions::saveNote(const QString& text, const QString& editedFrom) {
    if (sync::RudaRepository* repository = m_desk.hub().repository()) {
        repository->saveNote(text, editedFrom);
    }
}

void NoteActions::keepDraft(const QString& text, const QString& editedFrom) {
    if (sync::RudaRepository* repository = m_desk.hub().repository()) {
        repository->keepNoteDraft(text, editedFrom);
    }
}

} // namespace vumo::app
