import QtQuick
import QtQuick.Window
import VumoUI
import VumoNotch
import VumoDesk

// The Tray's preview window: one file at a time, as a picture, the pages of a PDF, text, or its
// icon with its name, size and kind.
Rectangle {
    id: root

    required property QtObject preview
    readonly property string kind: preview.kind

    color: Vumo.ink.x950

    // Each file starts at its top.
    Connections {
        target: root.preview
        function onCurrentChanged() {
            textView.contentY = 0
        }
    }

    FittedPicture {
        objectName: "previewPicture"
        enlarges: false
        anchors.fill: parent
        anchors.margins: 12
        visible: root.kind === "image"
        image: root.preview.picture
    }

    ListView {
        id: pages

        objectName: "previewPages"
        anchors.fill: parent
        visible: root.kind === "pdf"
        // Each page is drawn only once its delegate exists, that is when it scrolls into view.
        model: root.kind === "pdf" ? root.preview.pageCount : 0
        spacing: 12
        topMargin: 12
        bottomMargin: 12
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        delegate: Item {
            id: page

            required property int index

            width: pages.width
            height: Math.round((width - 24) * root.preview.pageAspect(index))

            function refresh() {
                const pixels = Math.round(picture.width * Screen.devicePixelRatio)
                if (pixels > 0) {
                    picture.image = root.preview.pageImage(index, pixels)
                }
            }

            FittedPicture {
                id: picture

                enlarges: false
                objectName: "previewPage"
                anchors.fill: parent
                anchors.leftMargin: 12
                anchors.rightMargin: 12
                onWidthChanged: page.refresh()
            }

            Connections {
                target: root.preview
                function onPageReady(ready) {
                    if (ready === page.index) {
                        page.refresh()
                    }
                }
            }

            Component.onCompleted: refresh()
            Component.onDestruction: root.preview.releasePage(index)
        }
    }

    Flickable {
        id: textView

        objectName: "previewText"
        anchors.fill: parent
        anchors.margins: 12
        visible: root.kind === "text"
        contentWidth: width
        contentHeight: body.height
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Text {
            id: body

            width: parent.width
            text: root.kind === "text" ? root.preview.text : ""
            textFormat: Text.PlainText
            wrapMode: Text.WrapAnywhere
            font.family: Vumo.type.numeric.family
            font.pixelSize: 13
            color: Vumo.stone.x100
        }
    }

    Column {
        objectName: "previewInfo"
        anchors.centerIn: parent
        width: parent.width - 48
        spacing: 6
        visible: root.kind === "folder" || root.kind === "other" || root.kind === "placeholder"

        FittedPicture {
            enlarges: false
            anchors.horizontalCenter: parent.horizontalCenter
            width: 128
            height: 128
            visible: root.kind === "other" && hasImage
            image: root.preview.icon
        }
        Symbol {
            anchors.horizontalCenter: parent.horizontalCenter
            visible: root.kind !== "other"
            name: root.kind === "folder" ? "folder.fill" : "eye.slash"
            size: 96
            color: root.kind === "folder" ? Vumo.accent.x600 : Vumo.stone.x400
        }
        Item {
            width: 1
            height: 10
        }
        Text {
            width: parent.width
            text: root.preview.name
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideMiddle
            font.pixelSize: 16
            font.weight: Font.DemiBold
            color: Vumo.stone.x100
        }
        Text {
            width: parent.width
            visible: text !== ""
            text: root.preview.sizeText
            horizontalAlignment: Text.AlignHCenter
            font.pixelSize: 13
            color: Vumo.stone.x200
        }
        Text {
            width: parent.width
            visible: text !== ""
            text: root.preview.kindText
            horizontalAlignment: Text.AlignHCenter
            font.pixelSize: 13
            color: Vumo.stone.x300
        }
    }
}
