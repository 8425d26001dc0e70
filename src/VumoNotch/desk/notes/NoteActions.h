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
    // Saves one edit of the user's.
    void setNoteText(const QString& text);
    // Saves the editor's text only when it holds an edit not yet handed over: text that came from
    // the repository (another machine's merge among it) is never saved back as this machine's.
    void commitNote(const QString& editorText);

private:
    RudaActions& m_desk;
};

} // namespace vumo::app
