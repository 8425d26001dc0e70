import QtQuick
import VumoUI
import VumoSettingsViews

// The settings window's whole content: the sidebar of panes beside a scrolling detail that shows the
// selected pane's header above the pane. Everything is read from `navigation`.
Rectangle {
    id: root

    // A SettingsNavigation.
    required property QtObject navigation
    // PaneFacts: what the panes show of the system.
    required property QtObject facts
    // SettingsBindings: every setting, read and written by the panes.
    required property QtObject settings
    // Asked by Ctrl+W; the window hides itself.
    signal closeRequested

    color: Vumo.ink.x950

    Shortcut {
        sequences: [StandardKey.Close]
        onActivated: root.closeRequested()
    }

    Rectangle {
        id: sidebar

        objectName: "sidebar"
        width: 230
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        color: Vumo.ink.x900

        SettingsSearchField {
            id: search

            objectName: "search"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: 12
            placeholder: "Search settings"
            text: root.navigation.search
            onEdited: text => root.navigation.search = text
        }

        ListView {
            id: rows

            objectName: "sidebarRows"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: search.bottom
            anchors.bottom: parent.bottom
            anchors.topMargin: 8
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            // Every row is made at once (there are a score), so the list knows its true height and
            // scrolls a row far down wholly into sight.
            cacheBuffer: 4000
            model: root.navigation.sidebar
            activeFocusOnTab: true
            Keys.onUpPressed: root.navigation.selectNeighbour(-1)
            Keys.onDownPressed: root.navigation.selectNeighbour(1)
            section.property: "section"
            section.delegate: Item {
                required property string section

                width: ListView.view.width
                height: section.length > 0 ? 28 : 0

                Text {
                    visible: parent.section.length > 0
                    anchors.left: parent.left
                    anchors.bottom: parent.bottom
                    anchors.leftMargin: 18
                    anchors.bottomMargin: 4
                    text: parent.section
                    color: Vumo.stone.x400
                    font: Vumo.type.settingsSection
                }
            }
            // The selected row in sight, also when the window opens on a pane far down the list. The
            // list lays its rows out afresh around a far row it is asked for, and bounds the scroll by
            // the extent it knew before: only a second call scrolls by the true one.
            function showSelectedRow() {
                if (root.navigation.selectedRow >= 0) {
                    positionViewAtIndex(root.navigation.selectedRow, ListView.Contain);
                    positionViewAtIndex(root.navigation.selectedRow, ListView.Contain);
                }
            }

            Component.onCompleted: Qt.callLater(showSelectedRow)
            onHeightChanged: Qt.callLater(showSelectedRow)

            Connections {
                target: root.navigation

                function onSelectedRowChanged() {
                    rows.showSelectedRow();
                }
            }

            delegate: SettingsSidebarRow {
                required property string pane
                required property string title

                width: ListView.view.width
                paneName: pane
                label: title
                selected: pane === root.navigation.selection
                onClicked: {
                    root.navigation.selection = pane;
                    ListView.view.forceActiveFocus();
                }
            }
        }

        Text {
            objectName: "noMatch"
            visible: rows.count === 0
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: rows.top
            anchors.margins: 18
            text: "Nothing matches \u201C" + root.navigation.search + "\u201D."
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Vumo.stone.x400
            font.pixelSize: 12
        }

        SettingsScrollIndicator {
            flickable: rows
        }
    }

    Flickable {
        id: detail

        objectName: "detail"
        anchors.left: sidebar.right
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        contentWidth: width
        contentHeight: column.implicitHeight + 24 + 2 * 28
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: column

            objectName: "content"
            x: 28
            y: 24 + 28
            // The padded column is at most 760 wide, at the left of a wider detail.
            width: Math.min(detail.width, 760) - 2 * 28
            spacing: 18

            Row {
                id: header

                objectName: "header"
                spacing: 14 - tile.margin
                bottomPadding: 4

                PaneIconTile {
                    id: tile

                    objectName: "headerTile"
                    pane: root.navigation.selection
                    tileSize: 54
                    symbolSize: 25
                    radius: 14
                    anchors.verticalCenter: parent.verticalCenter
                    // The tile's square lines up with the column; its shadow spills past it.
                    x: -margin
                }

                Column {
                    spacing: 3
                    anchors.verticalCenter: parent.verticalCenter

                    Text {
                        objectName: "headerTitle"
                        text: root.navigation.title
                        color: Vumo.stone.x100
                        font.pixelSize: 25
                        font.weight: Font.DemiBold
                        font.letterSpacing: -0.4
                    }

                    Text {
                        objectName: "headerBlurb"
                        width: column.width - tile.tileSize - 14
                        text: root.navigation.blurb
                        color: Vumo.stone.x300
                        font.pixelSize: 13
                        wrapMode: Text.Wrap
                    }
                }
            }

            // The selected pane, made afresh each time it is shown, with what the panes reach the
            // application through.
            Loader {
                id: pane

                objectName: "pane"
                width: parent.width

                function show() {
                    if (root.navigation.paneView.length > 0) {
                        setSource(root.navigation.paneView, {settings: root.settings, facts: root.facts});
                    } else {
                        source = "";
                    }
                }

                Component.onCompleted: show()

                Connections {
                    target: root.navigation

                    // Every pane opens at its top, under its header.
                    function onSelectionChanged() {
                        detail.cancelFlick();
                        detail.contentY = 0;
                        pane.show();
                    }
                }
            }
        }
    }

    SettingsScrollIndicator {
        flickable: detail
    }

    ScrollEdgeVeil {
        anchors.left: detail.left
        anchors.right: detail.right
        anchors.top: detail.top
    }
}
