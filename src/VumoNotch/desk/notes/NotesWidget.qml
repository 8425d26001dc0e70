import QtQuick
import VumoUI
import VumoNotch
import VumoDesk

// The scratch note: one plain-text editor over a dark rounded panel, scrolling when the note is
// longer than the cell, with "Notes…" while it is empty. Only what the user types goes to the
// presenter, which hands it over when typing pauses; the editor hands it over at once when it loses
// the focus or leaves. Text arriving from the presenter replaces the editor's (never while the user
// types) and keeps the insertion point with the text around it.
Item {
    id: widget

    // A NotesWidgetPresenter.
    required property QtObject presenter

    // The editor's own inset around its text, on top of the panel's padding.
    readonly property int textLeft: 11
    readonly property int textTop: 10

    Accessible.role: Accessible.Grouping
    Accessible.name: qsTr("Notes")

    function show() {
        if (editor.text === widget.presenter.text)
            return
        const before = editor.text
        const at = editor.cursorPosition
        editor.text = widget.presenter.text
        editor.cursorPosition = widget.presenter.cursorAfterArrival(before, at)
    }
    function leave() {
        widget.presenter.leave(editor.text)
    }

    Component.onCompleted: show()
    Component.onDestruction: leave()
    // The Desk's loader may hide it before its presenter is set: there is nothing to hand over yet.
    onVisibleChanged: {
        if (!visible && presenter)
            leave()
    }

    Connections {
        target: widget.presenter
        function onTextChanged() { widget.show() }
    }

    Rectangle {
        objectName: "notePanel"
        anchors.fill: parent
        radius: 7
        color: Vumo.ink.x900
    }

    Flickable {
        id: scroller

        objectName: "noteScroller"
        anchors.fill: parent
        // The notice has a row of its own below the text, never over its last line.
        anchors.bottomMargin: savingNotice.visible ? savingNotice.height : 0
        clip: true
        contentWidth: width
        contentHeight: editor.height
        boundsBehavior: Flickable.StopAtBounds

        function follow(cursor) {
            if (cursor.y - widget.textTop < contentY)
                contentY = Math.max(0, cursor.y - widget.textTop)
            else if (cursor.y + cursor.height + widget.textTop > contentY + height)
                contentY = Math.min(cursor.y + cursor.height + widget.textTop - height,
                                    Math.max(0, contentHeight - height))
        }

        TextEdit {
            id: editor

            objectName: "noteEditor"
            width: scroller.width
            height: Math.max(scroller.height, implicitHeight)
            leftPadding: widget.textLeft
            rightPadding: widget.textLeft
            topPadding: widget.textTop
            bottomPadding: widget.textTop
            textFormat: TextEdit.PlainText
            // Nothing typed is taken once the store was refused; while it opens, typing is kept.
            // Keys are held back rather than the editor made read-only: Qt asks the clipboard's
            // owner, on this thread, whether it could paste at every change of readOnly. Read by
            // the application's paste too, as is pasteNotice.
            property bool takesInput: widget.presenter.takesInput
            // Why the last paste brought nothing, until the next edit.
            property string pasteNotice: ""
            Keys.onPressed: (event) => {
                if (!takesInput && event.key !== Qt.Key_Escape && event.key !== Qt.Key_Tab)
                    event.accepted = true
            }
            wrapMode: TextEdit.Wrap
            selectByMouse: true
            font.pixelSize: 11
            color: Vumo.stone.x100
            selectionColor: Vumo.accent.x500
            selectedTextColor: Vumo.accent.on

            // Only the user's typing differs from what the presenter holds; text it handed over
            // was set to match it before this runs.
            onTextChanged: {
                if (text !== widget.presenter.text) {
                    pasteNotice = ""
                    widget.presenter.edit(text)
                }
            }
            onCursorRectangleChanged: scroller.follow(cursorRectangle)
            onActiveFocusChanged: {
                if (!activeFocus)
                    pasteNotice = ""
                if (!activeFocus && widget.presenter)
                    widget.leave()
            }
        }
    }

    // Draws only: a click on it lands in the editor below.
    Text {
        objectName: "notePlaceholder"
        x: widget.textLeft
        y: widget.textTop
        width: widget.width - 2 * widget.textLeft
        visible: editor.length === 0 && editor.preeditText === ""
        text: widget.presenter.notice === "" ? qsTr("Notes…") : widget.presenter.notice
        wrapMode: Text.Wrap
        font.pixelSize: 11
        color: Vumo.stone.x400
    }

    // At the foot of the panel while the note's last change is not in the store, or a paste brought
    // nothing.
    Text {
        id: savingNotice

        objectName: "noteSavingNotice"
        anchors.bottom: parent.bottom
        x: widget.textLeft
        width: widget.width - 2 * widget.textLeft
        visible: text !== ""
        topPadding: 2
        bottomPadding: 4
        text: editor.pasteNotice !== "" ? editor.pasteNotice : widget.presenter.savingNotice
        // A reason cut short says nothing: it takes the lines it needs.
        wrapMode: Text.Wrap
        font.pixelSize: 10
        color: Vumo.semantic.amber
    }
}
