import QtQuick
import VumoUI
import VumoNotch
import VumoDesk

// One to-do of the to-do widget: its check box, its title (or, in edit mode, an editor of one to six
// wrapped lines), the favourite star and the delete button under the pointer, and a menu on the
// right button. `row` is the to-do's TodoRow, which keeps the edit and runs every commit.
Item {
    id: rowView
    objectName: "todoRow"

    // Null once the to-do has left the list, while the list still tears this delegate down.
    required property QtObject row

    readonly property bool editing: row ? row.isEditing : false
    readonly property bool isDone: row ? row.isDone : false
    readonly property bool isFavorite: row ? row.isFavorite : false
    readonly property string titleText: row ? row.title : ""
    readonly property bool hovered: hover.hovered
    readonly property var motion: Vumo.respectingReduceMotion(Vumo.motion.hover)
    readonly property bool starShown: !editing && (isFavorite || hovered)
    readonly property bool deleteShown: !editing && hovered

    implicitHeight: Math.max(20, editing ? editorLoader.height : title.implicitHeight) + 10

    Rectangle {
        objectName: "rowBackground"
        anchors.fill: parent
        radius: 8
        color: rowView.editing ? Vumo.ink.x900 : rowView.hovered ? Vumo.ink.x850 : Qt.rgba(0, 0, 0, 0)
        border.width: 1
        border.color: Qt.rgba(Vumo.accent.x500.r, Vumo.accent.x500.g, Vumo.accent.x500.b, rowView.editing ? 0.45 : 0)
        Behavior on color { ColorAnimation { duration: rowView.motion.duration; easing: rowView.motion.easing } }
        Behavior on border.color { ColorAnimation { duration: rowView.motion.duration; easing: rowView.motion.easing } }
    }

    // The check box: a 14 pt target centred in a 20 pt frame.
    Item {
        id: check
        x: 8
        y: rowView.editing ? 5 : (rowView.height - height) / 2
        width: 20
        height: 20

        Item {
            objectName: "checkBox"
            anchors.centerIn: parent
            width: 14
            height: 14

            // The hover animates the ring; the done state never does: its disc, of the ring's size
            // and in the done ring's colour, covers it at once.
            Rectangle {
                objectName: "checkRing"
                anchors.fill: parent
                radius: width / 2
                color: "transparent"
                border.width: 1.2
                border.color: rowView.hovered ? Vumo.stone.x400 : Vumo.ink.x600
                Behavior on border.color { ColorAnimation { duration: rowView.motion.duration; easing: rowView.motion.easing } }
            }
            Rectangle {
                objectName: "checkDisc"
                anchors.fill: parent
                radius: width / 2
                visible: rowView.isDone
                color: Vumo.accent.x500

                Symbol {
                    anchors.centerIn: parent
                    name: "checkmark"
                    size: 8
                    font.weight: Font.Bold
                    color: Vumo.accent.on
                }
            }
            // The row's taps stay plain: in the list, under the row's right-click area, a tap that
            // takes the press for itself (ControlTap) loses it to the list at once.
            TapHandler {
                onTapped: rowView.row.toggle()
            }
        }
    }

    readonly property real titleRight: {
        let right = width - 8
        if (deleteShown)
            right -= 18 + 9
        if (starShown)
            right -= 18 + 9
        return right
    }

    Text {
        id: title
        objectName: "todoTitle"

        x: 37
        width: Math.max(0, rowView.titleRight - x)
        anchors.verticalCenter: parent.verticalCenter
        visible: !rowView.editing
        text: rowView.titleText
        elide: Text.ElideRight
        maximumLineCount: 1
        font.pixelSize: 13
        font.strikeout: rowView.isDone
        color: rowView.isDone ? Vumo.stone.x400 : Vumo.stone.x100

        HoverHandler {
            id: titleHover
        }
        TapHandler {
            onTapped: rowView.row.beginEdit()
        }
        HelpTip {
            text: rowView.titleText
            shown: titleHover.hovered && !rowView.editing
        }
    }

    Loader {
        id: editorLoader
        x: 37
        y: 5
        width: rowView.width - x - 8
        height: item ? item.height : 0
        active: rowView.editing
        sourceComponent: Flickable {
            id: flick

            readonly property real lineHeight: metrics.height

            height: Math.min(Math.max(editor.contentHeight, lineHeight), 6 * lineHeight)
            contentHeight: editor.contentHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds

            FontMetrics {
                id: metrics
                font: editor.font
            }

            TextEdit {
                id: editor
                objectName: "todoEditor"

                width: flick.width
                wrapMode: TextEdit.Wrap
                font.pixelSize: 13
                color: Vumo.stone.x100
                selectionColor: Vumo.ink.x600
                selectedTextColor: Vumo.stone.x100
                onTextChanged: {
                    if (rowView.row)
                        rowView.row.draft = text
                }
                onActiveFocusChanged: {
                    if (rowView.row)
                        rowView.row.editorFocused = activeFocus
                }
                onCursorRectangleChanged: {
                    if (cursorRectangle.y < flick.contentY)
                        flick.contentY = cursorRectangle.y
                    else if (cursorRectangle.y + cursorRectangle.height > flick.contentY + flick.height)
                        flick.contentY = cursorRectangle.y + cursorRectangle.height - flick.height
                }
                // Return ends the edit; the title never holds a line break.
                Keys.onReturnPressed: event => {
                    event.accepted = true
                    rowView.row.commit()
                }
                Keys.onEnterPressed: event => {
                    event.accepted = true
                    rowView.row.commit()
                }

                Component.onCompleted: {
                    text = rowView.row.draft
                    cursorPosition = length
                    if (rowView.row.editorFocused)
                        forceActiveFocus()
                }
            }
        }
    }

    Item {
        objectName: "favoriteButton"
        x: rowView.width - 8 - 18 - (rowView.deleteShown ? 18 + 9 : 0)
        anchors.verticalCenter: parent.verticalCenter
        width: 18
        height: 18
        opacity: rowView.starShown ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: rowView.motion.duration; easing: rowView.motion.easing } }

        Symbol {
            anchors.centerIn: parent
            name: rowView.isFavorite ? "star.fill" : "star"
            size: 10
            color: rowView.isFavorite ? Vumo.accent.x500 : Vumo.stone.x400
        }
        TapHandler {
            onTapped: rowView.row.favorite()
        }
    }

    Item {
        objectName: "deleteButton"
        x: rowView.width - 8 - 18
        anchors.verticalCenter: parent.verticalCenter
        width: 18
        height: 18
        opacity: rowView.deleteShown ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: rowView.motion.duration; easing: rowView.motion.easing } }

        Symbol {
            anchors.centerIn: parent
            name: "xmark"
            size: 9
            font.weight: Font.DemiBold
            color: Vumo.stone.x400
        }
        TapHandler {
            onTapped: rowView.row.remove()
        }
    }

    HoverHandler {
        id: hover
    }
    // The row's menu; it must pop up while the press is delivered, in place of the notch's own.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.RightButton
        onPressed: mouse => {
            const at = mapToGlobal(mouse.x, mouse.y)
            rowView.row.showMenu(Qt.point(at.x, at.y))
        }
    }
}
