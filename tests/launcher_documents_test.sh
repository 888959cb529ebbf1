#!/usr/bin/env bash
# The launcher's documents folder, found as the XDG user-dirs rules say in
# homes and settings a shell would mangle, and refused with one sentence when
# HOME names no folder. Usage: launcher_documents_test.sh LAUNCHER
set -uo pipefail
launcher=$(readlink -f "$1")
work=$(mktemp -d)
chmod 755 "$work"
# Another user reads the launcher from a copy: the build may lie in a folder
# closed to others, such as root's home on a fresh machine.
shared=$(mktemp -d)
chmod 755 "$shared"
cp "$launcher" "$shared/launcher"
trap 'rm -rf "$work" "$shared"' EXIT
failed=0

fail() {
    echo "FAILED: $*" >&2
    failed=1
}

# Runs the launcher's documents_data_folder from the folder cwd/ in a clean
# environment holding only the given variables (and, first, a command to run it
# as); prints what it printed, then its status.
data_folder() {
    local -a as_user=()
    local sourced=$launcher
    if [ "${1-}" = --as-nobody ]; then
        as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
        sourced=$shared/launcher
        shift
    fi
    mkdir -p "$work/cwd"
    (cd "$work/cwd" && "${as_user[@]}" env -i PATH="$PATH" "$@" bash -c \
        'source "$1"; if documents_data_folder; then echo "status 0"; else echo "status $?"; fi' \
        _ "$sourced") 2>"$work/err"
}

# NAME HOME USER_DIRS_LINE EXPECTED [VARIABLE=VALUE...]: with the home folder
# HOME (made first) and the line in its user-dirs.dirs (none when empty), the
# data folder is EXPECTED, made, and nothing else appears in the work folder.
expect_folder() {
    local name=$1 home=$2 line=$3 expected=$4
    shift 4
    rm -rf "${work:?}"/*
    mkdir -p "$home/.config"
    [ -n "$line" ] && printf '%s\n' "$line" >"$home/.config/user-dirs.dirs"
    local said
    said=$(data_folder HOME="$home" "$@")
    [ "$said" = "$expected"$'\n'"status 0" ] || fail "$name: said \"$said\", not \"$expected\""
    [ -d "$expected" ] || fail "$name: $expected was not made"
    local made
    made=$(cd "$work" && find . -mindepth 1 ! -path "./${home#"$work"/}*" ! -path ./cwd ! -path ./err |
        head -1)
    [ -z "$made" ] || fail "$name: made $made outside the home folder"
}

# NAME [VARIABLE=VALUE...]: the launcher refuses with one sentence and makes
# nothing.
expect_refusal() {
    local name=$1
    shift
    rm -rf "${work:?}"/*
    local said
    said=$(data_folder "$@")
    [ "$said" = "status 1" ] || fail "$name: said \"$said\", not a refusal"
    [ "$(wc -l <"$work/err")" -eq 1 ] || fail "$name: did not say one sentence: $(cat "$work/err")"
    grep -q HOME "$work/err" || fail "$name: did not name HOME: $(cat "$work/err")"
    [ "$(ls -A "$work" | tr '\n' ' ')" = "cwd err " ] || fail "$name: made $(ls -A "$work")"
}

h=$work/home
# shellcheck disable=SC2016 # the user-dirs lines hold "$HOME" as the file does
{
    expect_folder "no user-dirs" "$h" "" "$h/Documents/TeskVarnol"
    expect_folder "two blanks in HOME" "$work/home with  spaces" "" \
        "$work/home with  spaces/Documents/TeskVarnol"
    expect_folder "user-dirs relative to HOME" "$h" 'XDG_DOCUMENTS_DIR="$HOME/Papers"' \
        "$h/Papers/TeskVarnol"
    expect_folder "blanks and a trailing blank" "$h" 'XDG_DOCUMENTS_DIR="$HOME/My  Papers "' \
        "$h/My  Papers /TeskVarnol"
    expect_folder "trailing blank in the environment" "$h" "" "$h/Docs /TeskVarnol" \
        XDG_DOCUMENTS_DIR="$h/Docs "
    expect_folder "the file wins over the environment" "$h" 'XDG_DOCUMENTS_DIR="$HOME/Papers"' \
        "$h/Papers/TeskVarnol" XDG_DOCUMENTS_DIR="$h/Docs"
    expect_folder "escaped quotes" "$h" 'XDG_DOCUMENTS_DIR="$HOME/say \"hi\""' \
        "$h/say \"hi\"/TeskVarnol"
    expect_folder "dollar and a command in the name" "$h" \
        'XDG_DOCUMENTS_DIR="$HOME/$USER $(mkdir ../pwned) `mkdir ../pwned2`"' \
        "$h/\$USER \$(mkdir ../pwned) \`mkdir ../pwned2\`/TeskVarnol"
    expect_folder "absolute folder" "$h" "XDG_DOCUMENTS_DIR=\"$h/abs\"" "$h/abs/TeskVarnol"
    expect_folder "relative folder is none" "$h" 'XDG_DOCUMENTS_DIR="Papers"' \
        "$h/Documents/TeskVarnol"
    expect_folder "the home itself is none" "$h" 'XDG_DOCUMENTS_DIR="$HOME/"' \
        "$h/Documents/TeskVarnol"
    expect_folder "relative XDG_CONFIG_HOME is ignored" "$h" 'XDG_DOCUMENTS_DIR="$HOME/Papers"' \
        "$h/Papers/TeskVarnol" XDG_CONFIG_HOME=.config-elsewhere
}

rm -rf "${work:?}"/*
mkdir -p "$h" "$work/home/real-documents"
ln -s real-documents "$h/Documents"
said=$(data_folder HOME="$h")
[ "$said" = "$h/Documents/TeskVarnol"$'\n'"status 0" ] && [ -d "$h/real-documents/TeskVarnol" ] ||
    fail "symlinked Documents: said \"$said\""

expect_refusal "HOME unset"
expect_refusal "HOME empty" HOME=
expect_refusal "HOME relative" HOME=home
expect_refusal "HOME missing" HOME="$work/nowhere"

# A read-only Documents: root writes anywhere, so the case runs as nobody.
rm -rf "${work:?}"/*
mkdir -p "$h/Documents"
chmod 555 "$h/Documents"
as_nobody=()
[ "$(id -u)" -eq 0 ] && as_nobody=(--as-nobody)
said=$(data_folder "${as_nobody[@]}" HOME="$h")
[ "$said" = "status 1" ] && grep -qF "cannot make the data folder $h/Documents/TeskVarnol" \
    "$work/err" || fail "read-only Documents: said \"$said\" $(cat "$work/err")"

exit "$failed"
