#pragma once

#include <QString>

namespace vumo::app {

class RudaActions;

// The scratch note as the notes widget reads and saves it; empty while the records are not open,
// and writes then go nowhere.
class NoteActions {
public:
    // The Desk's actions of the same notch; they must outlive these.
    explicit NoteActions(RudaActions& desk) : m_desk(desk) {}

    QString noteText() const;
    // Whether a write is kept anywhere.
    bool isOpen() const;
    // Saves one finished edit of the user's: `text`, typed over `editedFrom` (what the note showed
    // when the edit began). Lines that arrived meanwhile stay.
    void saveNote(const QString& text, const QString& editedFrom);
    // Keeps what is typed so far, at every key, so that a crash before it is saved loses none of it.
    void keepDraft(const QString& text, const QString& editedFrom);

private:
    RudaActions& m_desk;
};

} // namespace vumo::app
