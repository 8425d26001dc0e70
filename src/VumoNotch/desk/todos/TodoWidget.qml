import QtQuick
import VumoUI
import VumoNotch
import VumoDesk

// The synced to-dos: a one-line composer for new ones, then every to-do in the widget's order with
// the count of open ones, or the empty state. Every change goes out through the presenter and comes
// back as its new list.
WidgetFrame {
    id: widget

    // A TodoWidgetPresenter.
    required property QtObject presenter

    title: qsTr("To-do")
    alignment: Qt.AlignTop

    Item {
        id: body

        readonly property var motion: Vumo.respectingReduceMotion(Vumo.motion.hover)
        // Where the composer's text and the rows' titles begin.
        readonly property real textInset: 37

        implicitHeight: 0

        Item {
            id: composer
            objectName: "composer"

            width: parent.width
            height: Math.max(field.implicitHeight, plus.implicitHeight) + 12

            Symbol {
                id: plus
                objectName: "composerPlus"
                x: 8
                width: 20
                anchors.verticalCenter: parent.verticalCenter
                name: "plus"
                size: 11
                font.weight: Font.Medium
                color: widget.presenter.fieldFocused ? Vumo.accent.x500 : Vumo.stone.x400
                Behavior on color { ColorAnimation { duration: body.motion.duration; easing: body.motion.easing } }
            }

            TextInput {
                id: field
                objectName: "composerField"

                x: body.textInset
                width: parent.width - x - 8
                anchors.verticalCenter: parent.verticalCenter
                text: widget.presenter.draft
                // Nothing typed is taken once the records were refused; while they open, the field
                // keeps what is typed. Keys are held back rather than the field made read-only: Qt
                // asks the clipboard's owner, on this thread, whether it could paste at every change
                // of readOnly. Read by the application's paste too, as is pasteNotice.
                property bool takesInput: widget.presenter.takesInput
                // Why the last paste brought nothing, until the next edit.
                property string pasteNotice: ""
                Keys.onPressed: (event) => {
                    if (!takesInput && event.key !== Qt.Key_Escape && event.key !== Qt.Key_Tab)
                        event.accepted = true
                }
                clip: true
                font.pixelSize: 13
                color: Vumo.stone.x100
                selectionColor: Vumo.ink.x600
                selectedTextColor: Vumo.stone.x100
                onTextEdited: {
                    pasteNotice = ""
                    widget.presenter.draft = text
                }
                onAccepted: widget.presenter.submit()
                onActiveFocusChanged: {
                    if (!activeFocus)
                        pasteNotice = ""
                    widget.presenter.fieldFocused = activeFocus
                }

                Text {
                    anchors.fill: parent
                    visible: field.text === ""
                    text: qsTr("New task")
                    font: field.font
                    color: Vumo.stone.x400
                }
            }

            Rectangle {
                objectName: "composerUnderline"
                anchors.bottom: parent.bottom
                x: 8
                width: parent.width - 16
                height: 1
                color: Vumo.accent.x500
                opacity: widget.presenter.fieldFocused ? 0.5 : 0
                Behavior on opacity { NumberAnimation { duration: body.motion.duration; easing: body.motion.easing } }
            }

            ControlTap {
                onTapped: field.forceActiveFocus()
            }

            Connections {
                target: widget.presenter
                function onFieldFocusedChanged() {
                    if (widget.presenter.fieldFocused && !field.activeFocus)
                        field.forceActiveFocus()
                    else if (!widget.presenter.fieldFocused && field.activeFocus)
                        field.focus = false
                }
            }
        }

        // Under the composer while the last change is not in the store, or a paste brought nothing.
        Text {
            id: savingNotice
            objectName: "todoSavingNotice"

            anchors.top: composer.bottom
            x: body.textInset
            width: parent.width - x - 8
            visible: text !== ""
            topPadding: 2
            text: field.pasteNotice !== "" ? field.pasteNotice : widget.presenter.savingNotice
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            font.pixelSize: 10
            color: Vumo.semantic.amber
        }

        WidgetEmptyState {
            objectName: "todoEmptyState"
            anchors.top: savingNotice.visible ? savingNotice.bottom : composer.bottom
            anchors.topMargin: 4 + 14
            width: parent.width
            height: implicitHeight
            visible: widget.presenter.empty
            symbol: widget.presenter.notice === "" ? "checkmark.circle" : "exclamationmark.triangle"
            message: widget.presenter.notice === "" ? qsTr("Nothing to do") : widget.presenter.notice
            detail: widget.presenter.notice === "" ? qsTr("Add one above.") : ""
        }

        ListView {
            id: list
            objectName: "todoList"

            anchors.top: savingNotice.visible ? savingNotice.bottom : composer.bottom
            anchors.topMargin: 4
            anchors.bottom: counter.visible ? counter.top : parent.bottom
            width: parent.width
            visible: !widget.presenter.empty
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: widget.presenter.rows
            delegate: TodoRowView {
                width: ListView.view.width
            }
        }

        // The list fades out over its lowest 7 %, in the panel's colour.
        EdgeFade {
            objectName: "listFade"
            visible: list.visible
            x: list.x
            width: list.width
            y: list.y + list.height - height
            height: Math.round(list.height * 0.07)
            color: Vumo.ink.x1000
            bottomFade: 1
        }

        Text {
            id: counter
            objectName: "todoCounter"

            anchors.bottom: parent.bottom
            x: body.textInset
            visible: !widget.presenter.empty && widget.presenter.counterText !== ""
            topPadding: 2
            text: widget.presenter.counterText
            font.pixelSize: 10
            color: Vumo.stone.x400
        }
    }
}
