import QtQuick

// The wrapper of every Desk widget: it fills the space the Desk offers, places the widget's content
// in it by `alignment`, lays an optional accessory over the top-trailing corner and reads to
// accessibility tools as one element named by the widget's title. It draws nothing of its own.
Item {
    id: frame

    // Read by accessibility tools only; never drawn.
    property string title
    // Placed over the top-trailing corner when set.
    property Component trailing: null
    property int alignment: Qt.AlignCenter
    // Content without a size of its own fills the frame; content with one keeps it (at most the
    // frame's) and sits where `alignment` puts it.
    default property Item content: null

    Accessible.role: Accessible.Grouping
    Accessible.name: frame.title

    onContentChanged: {
        if (content !== null) {
            content.parent = frame
        }
    }

    Binding {
        target: frame.content
        when: frame.content !== null
        property: "width"
        value: frame.content && frame.content.implicitWidth > 0 ? Math.min(frame.content.implicitWidth, frame.width)
                                                                : frame.width
    }
    Binding {
        target: frame.content
        when: frame.content !== null
        property: "height"
        value: frame.content && frame.content.implicitHeight > 0 ? Math.min(frame.content.implicitHeight, frame.height)
                                                                 : frame.height
    }
    Binding {
        target: frame.content
        when: frame.content !== null
        property: "x"
        value: {
            const room = frame.width - (frame.content ? frame.content.width : 0)
            if (frame.alignment & Qt.AlignLeft)
                return 0
            if (frame.alignment & Qt.AlignRight)
                return room
            return room / 2
        }
    }
    Binding {
        target: frame.content
        when: frame.content !== null
        property: "y"
        value: {
            const room = frame.height - (frame.content ? frame.content.height : 0)
            if (frame.alignment & Qt.AlignTop)
                return 0
            if (frame.alignment & Qt.AlignBottom)
                return room
            return room / 2
        }
    }

    Loader {
        anchors.top: parent.top
        anchors.right: parent.right
        active: frame.trailing !== null
        sourceComponent: frame.trailing
        z: 1
    }
}
