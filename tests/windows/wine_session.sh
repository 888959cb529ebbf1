# A private virtual X display and a fresh Wine prefix in a temporary folder, both
# gone when the sourcing script ends. Source it; it exports DISPLAY, WINEPREFIX
# and the rest, and defines win_path.

session_folder=$(mktemp -d)
cleanup_wine_session() {
    WINEPREFIX="$session_folder/prefix" wineserver -k 2>/dev/null || true
    [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$session_folder"
}
trap cleanup_wine_session EXIT

exec {display_fd}<> <(:)
Xvfb -displayfd "$display_fd" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
read -r -t 10 display_number <&"$display_fd"
exec {display_fd}>&-
export DISPLAY=":$display_number"

# Wine links the user's Documents to the home folder; the tests' documents stay
# in the session.
export HOME="$session_folder/home"
mkdir -p "$HOME"
export WINEPREFIX="$session_folder/prefix"
# Wine writes the programs' file names in the Unix locale's character set: one
# that holds every name, as a user's desktop has, also where none is set (a
# fresh minimal root).
[ -n "${LC_ALL:-}${LC_CTYPE:-}${LANG:-}" ] || export LANG=C.UTF-8
# No Mono or Gecko add-ons: nothing here needs them, and Wine would ask for them.
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEDEBUG=-all
wine wineboot -i >/dev/null 2>&1
drive_c="$WINEPREFIX/drive_c"
# Wine's own fonts (fonts-wine), MS Sans Serif among them with the metrics of the
# original: Debian's Wine looks for them in /usr/share/fonts, where the package
# does not put them, and would draw the dialogs in a wider substitute.
cp /usr/share/wine/fonts/* "$drive_c/windows/Fonts/"

# The Windows path of a file on this machine.
win_path() {
    echo "Z:$(realpath -m "$1" | tr / '\\')"
}
