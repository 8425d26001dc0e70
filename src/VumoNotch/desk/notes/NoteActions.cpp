#include "VumoNotch/desk/notes/NoteActions.h"

#include "VumoNotch/desk/RudaActions.h"
#include "VumoNotch/desk/RudaHub.h"
#include "VumoSync/repository/RudaRepository.h"

namespace vumo::app {

QString NoteActions::noteText() const {
    const sync::RudaRepository* repository = m_desk.hub().repository();
    return repository ? repository->noteText() : QString();
}

void NoteActions::setNoteText(const QString& text) {
    if (sync::RudaRepository* repository = m_desk.hub().repository()) {
        repository->saveNote(text);
    }
}

void NoteActions::commitNote(const QString& editorText) {
    sync::RudaRepository* repository = m_desk.hub().repository();
    if (repository != nullptr && editorText != repository->noteText()) {
        repository->saveNote(editorText);
    }
}

} // namespace vumo::app
