#!/usr/bin/env bash
# Installs every Debian package VumoNotch needs to build, run and test.
# Safe to run again: when nothing is missing it changes nothing and makes no network call.
set -euo pipefail

PACKAGES=(
  # toolchain
  git make cmake ninja-build pkg-config g++ clang-format ccache
  libgtest-dev libgmock-dev libbenchmark-dev
  # Qt 6 and the QML runtime modules the views import (-dev packages do not pull these in)
  qt6-base-dev qt6-declarative-dev qt6-svg-dev libqt6svg6
  qml6-module-qtquick qml6-module-qtquick-window qml6-module-qtqml-workerscript
  qml6-module-qtquick-shapes qml6-module-qtquick-layouts qml6-module-qtquick-controls
  qml6-module-qtquick-templates qml6-module-qttest
  # fonts: text, symbols, colour emoji
  fonts-dejavu-core fonts-material-design-icons-iconfont fonts-noto-color-emoji fontconfig
  # audio
  libpulse-dev pulseaudio pulseaudio-utils libcanberra-dev sound-theme-freedesktop
  # D-Bus and the test peers
  dbus dbus-daemon dbus-bin python3 python3-dbusmock python3-gi
  # X11: libraries, virtual display and tools the tests drive
  libx11-dev libx11-xcb-dev libxi-dev libxss-dev libxcb1-dev libxcb-keysyms1-dev libxcb-screensaver0-dev
  libxcb-xinput-dev libxcb-shape0-dev libxcb-randr0-dev libxcb-xfixes0-dev libxcb-xkb-dev
  xvfb xauth xdotool xclip x11-utils x11-xserver-utils x11-apps xcompmgr imagemagick
  # desktop settings (do-not-disturb, animations)
  libglib2.0-dev libglib2.0-bin gsettings-desktop-schemas
  # media players for the now-playing integration tests
  mpv mpv-mpris playerctl
  # ps, which the now-playing source runs to find helpers left behind by an earlier run
  procps
  # Tray thumbnails: images (HEIC through libheif), PDF pages, the theme's type icons
  libvips-dev libpoppler-qt6-dev adwaita-icon-theme
  # HEIC files written by the thumbnail tests
  libheif-examples
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "install-deps: installing ${missing[*]}"
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
