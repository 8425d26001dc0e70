import QtQuick
import VumoUI
import VumoNotch
import VumoDesk

// One clip of the clipboard widget: its kind's symbol and its text on one line, or a check mark
// and "Copied" for a moment after a click. Under the pointer the row lights up and, unless it is
// confirming, shows a button that removes the clip without restoring it.
Item {
    id: rowView
    objectName: "clipRow"

    // A ClipboardWidgetPresenter.
    required property QtObject presenter
    required property string clipId
    required property string symbol
    required property string previewText
    required property string helpText
    required property bool justCopied

    readonly property bool hovering: hover.hovered
    readonly property bool removeShown: hovering && !justCopied

    implicitHeight: Math.max(kind.implicitHeight, label.implicitHeight) + 10

    Accessible.role: Accessible.Button
    Accessible.name: label.text
    Accessible.onPressAction: rowView.presenter.restore(rowView.clipId)

    Rectangle {
        objectName: "rowBackground"
        anchors.fill: parent
        radius: 6
        color: rowView.hovering ? Vumo.ink.x850 : "transparent"
    }

    Symbol {
        id: kind
        objectName: "kindSymbol"
        x: 7
        width: 13
        anchors.verticalCenter: parent.verticalCenter
        name: rowView.justCopied ? "checkmark" : rowView.symbol
        size: 10
        color: rowView.justCopied ? Vumo.semantic.sage : Vumo.stone.x400
    }

    Text {
        id: label
        objectName: "clipText"
        x: kind.x + kind.width + 7
        width: Math.max(0, (rowView.removeShown ? remove.x : rowView.width - 7) - 4 - x)
        anchors.verticalCenter: parent.verticalCenter
        text: rowView.justCopied ? qsTr("Copied") : rowView.previewText
        textFormat: Text.PlainText
        wrapMode: Text.NoWrap
        maximumLineCount: 1
        elide: Text.ElideRight
        font.pixelSize: 11
        color: rowView.justCopied ? Vumo.stone.x200 : Vumo.stone.x100
    }

    HoverHandler {
        id: hover
    }
    ControlTap {
        onTapped: rowView.presenter.restore(rowView.clipId)
    }
    HelpTip {
        text: rowView.helpText
        shown: hover.hovered
    }

    Item {
        id: remove
        objectName: "removeButton"
        x: rowView.width - 7 - width
        width: 14
        height: rowView.height
        visible: rowView.removeShown

        Accessible.role: Accessible.Button
        Accessible.name: qsTr("Remove")
        Accessible.onPressAction: rowView.presenter.remove(rowView.clipId)

        Symbol {
            anchors.centerIn: parent
            name: "xmark"
            size: 8
            font.weight: Font.DemiBold
            color: Vumo.stone.x400
        }
        ControlTap {
            onTapped: rowView.presenter.remove(rowView.clipId)
        }
    }
}
