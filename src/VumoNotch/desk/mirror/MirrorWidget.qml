import QtQuick
import QtQuick.Window
import VumoUI
import VumoNotch
import VumoDesk

// A small round mirror: the camera's picture, flipped like a mirror, in a circle at the top of the
// widget, or what stands in for it while the camera starts or may not be used. The camera runs only
// while the widget is on screen.
WidgetFrame {
    id: widget

    // A MirrorWidgetPresenter.
    required property QtObject presenter

    objectName: "mirrorWidget"
    title: "Mirror"
    alignment: Qt.AlignCenter

    onVisibleChanged: widget.show(visible)
    Component.onCompleted: widget.show(visible)
    Component.onDestruction: widget.show(false)

    // While the Desk closes, the view may outlive its presenter; the presenter stops the camera itself
    // when the drawer closes.
    function show(shown: bool) {
        if (presenter)
            presenter.setShown(shown, shown ? Math.ceil(mirror.width * Screen.devicePixelRatio) : 0)
    }

    Item {
        implicitHeight: 0

        Item {
            id: mirror

            objectName: "mirror"
            anchors.top: parent.top
            anchors.horizontalCenter: parent.horizontalCenter
            width: 78
            height: 78

            Rectangle {
                anchors.fill: parent
                radius: width / 2
                color: Vumo.ink.x850
            }

            // The picture comes mirrored already.
            PictureItem {
                id: picture

                objectName: "mirrorPicture"
                anchors.fill: parent
                radius: width / 2
                image: widget.presenter.picture
                visible: picture.hasImage
            }

            Column {
                objectName: "mirrorPlaceholder"
                anchors.centerIn: parent
                spacing: 4
                visible: !picture.hasImage

                Symbol {
                    objectName: "mirrorSymbol"
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: widget.presenter.symbol
                    size: 20
                    color: Vumo.stone.x400
                }
                Text {
                    objectName: "mirrorMessage"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: widget.presenter.message
                    font.pixelSize: 11
                    color: Vumo.stone.x300
                }
            }

            // The rim.
            Rectangle {
                anchors.fill: parent
                radius: width / 2
                color: "transparent"
                border.width: 1
                border.color: Vumo.ink.x700
            }
        }
    }
}
