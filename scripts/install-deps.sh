#!/usr/bin/env bash
# Installs every Debian package VumoNotch needs to build and run; with --tests, also what the tests need.
# With --list it only prints the chosen packages, one a line.
# Safe to run again: when nothing is missing it changes nothing and makes no network call.
set -euo pipefail

# What building and running needs: installed by `make run` and `make test`.
PACKAGES=(
  # toolchain (lld 15 links the optimised application in its start-up order, its relocations packed)
  git make cmake ninja-build pkg-config g++ clang-format ccache mold lld-15
  libgtest-dev libgmock-dev libbenchmark-dev
  # Qt 6 and the QML runtime modules the views import (-dev packages do not pull these in)
  qt6-base-dev qt6-declarative-dev qt6-svg-dev libqt6svg6
  qml6-module-qtquick qml6-module-qtquick-window qml6-module-qtqml-workerscript
  qml6-module-qtquick-shapes qml6-module-qtquick-layouts qml6-module-qtquick-controls
  qml6-module-qtquick-templates qml6-module-qttest
  # fonts: text, symbols, colour emoji
  fonts-dejavu-core fonts-material-design-icons-iconfont fonts-noto-color-emoji fontconfig
  # audio
  libpulse-dev libcanberra-dev sound-theme-freedesktop
  # D-Bus
  dbus dbus-daemon dbus-bin
  # X11 libraries; for `make run` on a machine without a display, a virtual one, the check for one
  # (xdpyinfo), a sound server with its control tool, and the screenshot command it prints (import)
  libx11-dev libx11-xcb-dev libxi-dev libxss-dev libxcb1-dev libxcb-keysyms1-dev libxcb-screensaver0-dev
  libxcb-xinput-dev libxcb-shape0-dev libxcb-randr0-dev libxcb-xfixes0-dev libxcb-xkb-dev
  xvfb xauth x11-utils pulseaudio pulseaudio-utils imagemagick
  # desktop settings (do-not-disturb, animations)
  libglib2.0-dev libglib2.0-bin gsettings-desktop-schemas
  # ps, which the now-playing source runs to find helpers left behind by an earlier run
  procps
  # Tray thumbnails and file actions: images (HEIC through libheif), PDF pages, archives (read through
  # libarchive, written on zlib), type and app icons (Adwaita, and hicolor every theme falls back to)
  libvips-dev libpoppler-qt6-dev libarchive-dev zlib1g-dev adwaita-icon-theme hicolor-icon-theme
  # Word, RTF and ODT documents are read and written by LibreOffice, run headless
  libreoffice-writer-nogui
  # calendars: the desktop's evolution-data-server store, read through libecal
  libecal2.0-dev
  # weather: the forecast and place-name services over HTTP, the location from GeoClue through
  # QtPositioning (its plugins: geoclue2 for the desktop, nmea for the tests)
  qt6-positioning-dev libqt6positioning6-plugins ca-certificates
  # synced records: the record store on SQLite, the note's text rules through ICU
  libsqlite3-dev libicu-dev
  # cloud sync: the user's PostgreSQL database through libpq, its password in the desktop keyring
  # (libsecret; secret-tool is how a user stores it)
  libpq-dev libsecret-1-dev libsecret-tools
  # updates: the feed's Ed25519 signatures (libsodium); a verified package is opened with the desktop's
  # handler (xdg-utils)
  libsodium-dev xdg-utils
  # the camera helper: finds the camera and streams the Desk mirror's pictures through GStreamer
  # (scaling and conversion in "base"; the V4L2 source and the crop in "good"; PipeWire cameras)
  libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  gstreamer1.0-pipewire
)

# The peers and tools only the tests and benchmarks drive: added by `install-deps.sh --tests`, so that
# `make run` never puts them on a user's desktop.
TEST_PACKAGES=(
  # D-Bus mocks (the audio server with null sinks is on the list above)
  python3 python3-dbusmock python3-gi
  # X11 tools the tests drive
  xdotool xclip x11-xserver-utils x11-apps xcompmgr
  # the window managers an X test desktop can run, as users have them: openbox, and one of another
  # family for the tests of the notch's place on the desktop
  openbox xfwm4
  # media players for the now-playing integration tests
  mpv mpv-mpris playerctl
  # pictures, PDFs and archives written and checked by other tools
  libheif-examples libimage-exiftool-perl webp libvips-tools poppler-utils zip unzip p7zip-full
  # PDFs locked or made of pictures only, for the document conversion tests
  qpdf img2pdf
  # peak memory in the figure scripts; the functions the application runs from start to rest
  # (`make startup-order`)
  time valgrind
  # a loaded machine for `make test-loaded`; the outside ping of the main thread in the soak figures
  stress-ng python3-xlib
  # a private calendar store (source registry and calendar factory) for the calendar tests
  evolution-data-server
  # the fuzz targets: clang and its libFuzzer
  clang libfuzzer-14-dev
  # the record store read by SQLite's own tool; Unicode's test files for the note's text rules
  sqlite3 unicode-data
  # a private database server and keyring for the cloud sync tests (installing the server on a desktop
  # would start its system cluster, so it never joins the list above)
  postgresql-15 gnome-keyring
  # reading the drawn texts back in the ui tests
  tesseract-ocr tesseract-ocr-eng
  # a file manager to drag Tray files into and copy files from
  pcmanfm
  # a panel's X system tray, which embeds the status item as a window of ours
  trayer
  # a private PipeWire with a GStreamer test picture published as a camera, for the mirror
  pipewire pipewire-bin wireplumber gstreamer1.0-plugins-base-apps
  # the desktop's own check of the login entry we write
  desktop-file-utils
)
list=false
for argument in "$@"; do
  case "$argument" in
    --tests) PACKAGES+=("${TEST_PACKAGES[@]}") ;;
    --list) list=true ;;
  esac
done
if $list; then
  printf '%s\n' "${PACKAGES[@]}"
  exit 0
fi

# One query for the whole list: dpkg reads its database once, not once a package.
declare -A installed=()
while read -r name status; do
  [ "$status" = "install ok installed" ] && installed[$name]=1
done < <(dpkg-query -W -f='${Package} ${Status}\n' "${PACKAGES[@]}" 2>/dev/null || true)
missing=()
for p in "${PACKAGES[@]}"; do
  [ -n "${installed[$p]:-}" ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "install-deps: installing ${missing[*]}"
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
