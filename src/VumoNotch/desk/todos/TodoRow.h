#pragma once

#include "VumoKit/support/Uuid.h"
#include "VumoSync/repository/Snapshots.h"

#include <QObject>
#include <QPointF>
#include <QString>

namespace vumo::app {

// What a to-do row asks of the widget around it, each for the row's own to-do.
class TodoRowHost {
public:
    virtual void toggle(kit::Uuid id) = 0;
    virtual void favorite(kit::Uuid id) = 0;
    virtual void remove(kit::Uuid id) = 0;
    virtual void beginEdit(kit::Uuid id) = 0;
    virtual void rename(kit::Uuid id, const QString& title) = 0;
    // The row's edit has ended; it may come late, after another row began editing.
    virtual void endEdit(kit::Uuid id) = 0;
    virtual void showMenu(kit::Uuid id, QPointF globalPosition) = 0;

protected:
    ~TodoRowHost() = default;
};

// One to-do as its row shows it, and the row's edit: the text in its editor, whether the editor has
// the keyboard and the title the edit began from. It lives as long as the to-do is listed, so its
// delegate keeps its hover and its draft while other rows come, go or move. Every way an edit ends
// runs the commit here: Return, the widget ending edit mode, the editor losing the keyboard and the
// row leaving the list. Main thread only.
class TodoRow final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString todoId READ todoId CONSTANT)
    Q_PROPERTY(QString title READ title NOTIFY todoChanged)
    Q_PROPERTY(bool isDone READ isDone NOTIFY todoChanged)
    Q_PROPERTY(bool isFavorite READ isFavorite NOTIFY todoChanged)
    Q_PROPERTY(bool isEditing READ isEditing NOTIFY isEditingChanged)
    Q_PROPERTY(QString draft READ draft WRITE setDraft NOTIFY draftChanged)
    Q_PROPERTY(bool editorFocused READ editorFocused WRITE setEditorFocused NOTIFY editorFocusedChanged)

public:
    // The host must outlive the row.
    TodoRow(const sync::TodoSnapshot& todo, TodoRowHost& host, QObject* parent = nullptr);

    const sync::TodoSnapshot& todo() const { return m_todo; }
    void setTodo(const sync::TodoSnapshot& todo);

    QString todoId() const;
    QString title() const { return m_todo.title; }
    bool isDone() const { return m_todo.isDone; }
    bool isFavorite() const { return m_todo.isFavorite; }

    bool isEditing() const { return m_editing; }
    // Entering fills the draft with the title and gives the editor the keyboard; leaving commits.
    void setEditing(bool editing);

    QString draft() const { return m_draft; }
    void setDraft(const QString& draft);
    bool editorFocused() const { return m_editorFocused; }
    // Losing the keyboard while editing commits.
    void setEditorFocused(bool focused);

    Q_INVOKABLE void toggle();
    Q_INVOKABLE void favorite();
    Q_INVOKABLE void remove();
    Q_INVOKABLE void beginEdit();
    // Renames to the draft made one line when the user changed it, then ends the edit.
    Q_INVOKABLE void commit();
    Q_INVOKABLE void showMenu(QPointF globalPosition);

signals:
    void todoChanged();
    void isEditingChanged();
    void draftChanged();
    void editorFocusedChanged();

private:
    sync::TodoSnapshot m_todo;
    TodoRowHost& m_host;
    bool m_editing = false;
    QString m_draft;
    bool m_editorFocused = false;
    // What the commit compares with: the title when the edit began, then what it renamed to.
    QString m_titleAtBegin;
};

} // namespace vumo::app
