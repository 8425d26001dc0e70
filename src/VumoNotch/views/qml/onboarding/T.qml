pragma Singleton
import QtQuick

// The onboarding page's type scale, in the application's font.
QtObject {
    readonly property font eyebrow: Qt.font({ pixelSize: 10, weight: Font.DemiBold })
    readonly property font title: Qt.font({ pixelSize: 27, weight: Font.DemiBold })
    readonly property font body: Qt.font({ pixelSize: 14, weight: Font.Normal })
    readonly property font rowTitle: Qt.font({ pixelSize: 13, weight: Font.DemiBold })
    readonly property font rowBody: Qt.font({ pixelSize: 11, weight: Font.Normal })
    readonly property font button: Qt.font({ pixelSize: 13, weight: Font.DemiBold })
}
