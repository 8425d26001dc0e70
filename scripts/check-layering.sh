#!/usr/bin/env bash
# Checks the include rules between the modules and prints every include that breaks one as
# file:line, then fails:
#   - a module includes only itself and the modules below it (VumoKit < VumoUI, VumoPlatform <
#     VumoServices, VumoSync < VumoNotch); VumoKit includes nothing but the C++ standard library,
#     VumoUI no Qt module beyond Core, Gui, Qml and Quick and no other system library; the D-Bus
#     toolkit VumoDBus includes no other module, so the helpers can link it alone;
#   - only the composition root (src/VumoNotch/shell/) includes a backend from a linux/ folder; a
#     backend's own files may include each other;
#   - the application's folders have floors (support; core and bridge; views; desk; settings and
#     window; shell; app): a folder includes only its own floor and those below, so the Desk
#     (desk/) includes neither window/ nor shell/; and no Desk widget's folder (desk/<widget>/)
#     includes another widget's;
#   - a file of the application (src/VumoNotch/) longer than 500 lines gives the reason in a
#     "// Longer than 500 lines: …" line of its opening comment.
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
    # The floors of the application, lowest first; folders on one floor may include each other.
    floor["support"] = 0; floor["core"] = 1; floor["bridge"] = 1; floor["views"] = 2; floor["desk"] = 3
    floor["settings"] = 4; floor["window"] = 4; floor["shell"] = 5; floor["app"] = 6
    uiQt = " QtCore QtGui QtQml QtQuick "
    dbusQt = " QtCore QtDBus "
    bad = 0
}
# The floors of the application: a folder includes only its own floor and those below it, and the
# folder of a Desk widget includes no other widget.
function applicationFloors(file, where, header, parts, target,    from, to) {
    from = parts[3]; to = target[2]
    if ((from in floor) && (to in floor) && floor[to] > floor[from])
        report(where, header, "src/VumoNotch/" from "/ may not include " to "/")
    else if (from == "desk" && to == "desk" && parts[5] != "" && target[4] != "" && parts[4] != target[3])
        report(where, header, "a Desk widget includes no other widget (desk/" parts[4] "/ includes desk/" target[3] "/)")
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
        else if (module == "VumoNotch" && target[1] == "VumoNotch")
            applicationFloors(file, where, header, parts, target)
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
# A file of the application longer than 500 lines says why in its opening comment.
for file in $(git ls-files 'src/VumoNotch/*.cpp' 'src/VumoNotch/*.h' 'src/VumoNotch/*.qml'); do
    if [ "$(wc -l <"$file")" -gt 500 ] && ! head -n 5 "$file" | grep -q 'Longer than 500 lines: '; then
        echo "$file: longer than 500 lines without a reason (\"// Longer than 500 lines: …\") in its opening comment"
        status=1
    fi
done
[ "$status" -eq 0 ] && echo "check-layering: every include keeps to its module's layer"
exit "$status"
