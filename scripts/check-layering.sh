#!/usr/bin/env bash
# Checks the include rules between the modules and prints every include that breaks one as
# file:line, then fails:
#   - a module includes only itself and the modules below it (VumoKit < VumoUI, VumoPlatform <
#     VumoServices, VumoSync < VumoNotch); VumoKit includes nothing but the C++ standard library,
#     VumoUI no Qt module beyond Core, Gui, Qml and Quick and no other system library; the D-Bus
#     toolkit VumoDBus includes no other module, so the helpers can link it alone;
#   - only the composition root (src/VumoNotch/shell/) includes a backend from a linux/ folder; a
#     backend's own files may include each other.
# Tests may include anything. Usage: scripts/check-layering.sh [source root]
set -euo pipefail
root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
cd "$root"

qt_include=$(qmake6 -query QT_INSTALL_HEADERS 2>/dev/null || echo /usr/include/x86_64-linux-gnu/qt6)
[ -d "$qt_include" ] || { echo "check-layering: no Qt headers at $qt_include" >&2; exit 2; }

std_headers="algorithm any array atomic barrier bit bitset cassert cctype cerrno cfenv cfloat charconv chrono
cinttypes climits clocale cmath codecvt compare complex concepts condition_variable coroutine csetjmp csignal
cstdarg cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar cwctype deque exception execution
filesystem format forward_list fstream functional future initializer_list iomanip ios iosfwd iostream
istream iterator latch limits list locale map memory memory_resource mutex new numbers numeric optional
ostream queue random ranges ratio regex scoped_allocator semaphore set shared_mutex source_location span
sstream stack stdexcept stop_token streambuf string string_view syncstream system_error thread tuple
type_traits typeindex typeinfo unordered_map unordered_set utility valarray variant vector version"

# Every Qt header name with the module it belongs to ("QtCore QString", "QtQml qqmlregistration.h").
qt_headers=$(cd "$qt_include" && find . -mindepth 2 -maxdepth 2 -type f | sed 's|^\./||; s|/| |')

status=0
grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' src |
    awk -v std="$std_headers" -v qt="$qt_headers" '
BEGIN {
    n = split(std, names, /[ \n]+/)
    for (i = 1; i <= n; ++i) isStd[names[i]] = 1
    n = split(qt, lines, "\n")
    for (i = 1; i <= n; ++i) {
        split(lines[i], f, " ")
        if (!(f[2] in qtModule) || f[1] == "QtCore") qtModule[f[2]] = f[1]
    }
    # The project modules each module may include, itself among them.
    allowed["VumoKit"] = " VumoKit "
    allowed["VumoDBus"] = " VumoDBus "
    allowed["VumoUI"] = " VumoKit VumoUI "
    allowed["VumoPlatform"] = " VumoKit VumoDBus VumoPlatform "
    allowed["VumoServices"] = " VumoKit VumoPlatform VumoServices "
    allowed["VumoSync"] = " VumoKit VumoPlatform VumoSync "
    allowed["helpers"] = " VumoKit VumoDBus VumoPlatform VumoServices helpers "
    allowed["VumoNotch"] = " VumoKit VumoUI VumoDBus VumoPlatform VumoServices VumoSync VumoNotch "
    uiQt = " QtCore QtGui QtQml QtQuick "
    dbusQt = " QtCore QtDBus "
    bad = 0
}
function report(where, header, why) {
    printf "%s: %s: %s\n", where, header, why
    bad = 1
}
{
    # grep gives "file:line:text"
    file = $0; sub(/:.*/, "", file)
    rest = substr($0, length(file) + 2)
    line = rest; sub(/:.*/, "", line)
    text = substr(rest, length(line) + 2)
    if (!match(text, /[<"][^>"]+[>"]/)) next
    header = substr(text, RSTART, RLENGTH)
    name = substr(header, 2, RLENGTH - 2)
    split(file, parts, "/")
    module = parts[2]
    if (!(module in allowed)) next
    where = file ":" line

    if (header ~ /^"/) {
        split(name, target, "/")
        if (!(target[1] in allowed)) next  # generated files beside the source (.moc)
        if (index(allowed[module], " " target[1] " ") == 0)
            report(where, header, module " may not include " target[1])
        else if (name ~ /(^|\/)linux\// && file !~ /^src\/VumoNotch\/shell\// &&
                 !(file ~ /\/linux\// && target[1] == module))
            report(where, header, "only the composition root (src/VumoNotch/shell/) includes a linux/ backend")
        next
    }

    qtName = name; sub(/^Qt[A-Za-z0-9]*\//, "", qtName)
    qmod = ""
    if (name ~ /^Qt[A-Za-z0-9]*\//) { qmod = name; sub(/\/.*/, "", qmod) }
    else if (qtName in qtModule) qmod = qtModule[qtName]
    if (module == "VumoKit" && !(name in isStd))
        report(where, header, "VumoKit includes only itself and the C++ standard library")
    else if (module == "VumoUI" && !(name in isStd) && (qmod == "" || index(uiQt, " " qmod " ") == 0))
        report(where, header, "VumoUI uses only VumoKit, the standard library and Qt Core, Gui, Qml and Quick")
    else if (module == "VumoDBus" && !(name in isStd) && (qmod == "" || index(dbusQt, " " qmod " ") == 0))
        report(where, header, "VumoDBus uses only the standard library and Qt Core and D-Bus")
}
END { exit bad }' || status=$?
[ "$status" -eq 0 ] && echo "check-layering: every include keeps to its module's layer"
exit "$status"
