# The start every figure script shares; source it first thing, after `set -euo pipefail`:
#   . "$(dirname "$0")/../support/build-folder.sh" "${1:-}" bin/VumoNotch bench/vumo-tray-run
# Sets `build` to the build folder given (build/release when none) as an absolute path and `here` to
# the script's own folder, and ends the script, naming what is missing, unless every program listed
# (paths inside the build folder) was built.
build="$(cd "${1:-build/release}" && pwd)"
here="$(cd "$(dirname "$0")" && pwd)"
shift $(($# > 0))
for program in "$@"; do
    [ -x "$build/$program" ] || { echo "$(basename "$0" .sh): $build/$program is missing" >&2; exit 1; }
done
unset program
