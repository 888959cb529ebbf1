# A fresh, minimal Debian 12 root, as a new machine has it: made with debootstrap
# from the archive this machine's own apt sources name, and entered with chroot.
# The untouched root is kept under $FRESH_ROOT_CACHE so that later runs on the
# same machine copy it in seconds instead of making it anew; the packages apt
# downloads into a root are kept there too. Needs root.

FRESH_ROOT_CACHE=${FRESH_ROOT_CACHE:-/var/cache/teskvarnol-fresh-root}
FRESH_ROOT_SUITE=bookworm
# A kept root older than this is made anew, so that it does not lag far behind
# the archive.
FRESH_ROOT_MAX_AGE_DAYS=14

# Prints the address of the Debian archive that this machine's apt sources name
# for the suite, from a deb822 .sources file or a one-line sources.list.
debian_archive() {
    local sources=(/etc/apt/sources.list.d/*.sources)
    local uri
    uri=$(awk -v suite="$FRESH_ROOT_SUITE" '
        /^[[:space:]]*$/ { if (uris != "" && suites ~ "(^| )" suite "( |$)") { print uris; exit } uris = suites = ""; next }
        /^URIs:/ { uris = $2 }
        /^Suites:/ { $1 = ""; suites = $0 " " }
        END { if (uris != "" && suites ~ "(^| )" suite "( |$)") print uris }' \
        "${sources[@]}" /dev/null 2>/dev/null | head -1)
    [ -n "$uri" ] || uri=$(awk -v suite="$FRESH_ROOT_SUITE" \
        '$1 == "deb" && $0 ~ " " suite " " { for (i = 2; i <= NF; i++) if ($i ~ "://") { print $i; exit } }' \
        /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null | head -1)
    if [ -z "$uri" ]; then
        echo "No Debian $FRESH_ROOT_SUITE archive in this machine's apt sources" >&2
        return 1
    fi
    echo "$uri"
}

# Makes the kept untouched root when it is missing or old.
ensure_untouched_root() {
    local kept=$FRESH_ROOT_CACHE/$FRESH_ROOT_SUITE-minbase
    if [ -d "$kept" ] && [ -z "$(find "$kept" -maxdepth 0 -mtime +"$FRESH_ROOT_MAX_AGE_DAYS")" ]; then
        return 0
    fi
    local archive
    archive=$(debian_archive)
    mkdir -p "$FRESH_ROOT_CACHE/archives/partial"
    rm -rf "$kept.new"
    echo "Making a minimal Debian $FRESH_ROOT_SUITE root from $archive (a few minutes)"
    debootstrap --variant=minbase "$FRESH_ROOT_SUITE" "$kept.new" "$archive" >"$kept.log" 2>&1 ||
        { tail -20 "$kept.log" >&2; return 1; }
    rm -rf "$kept"
    mv "$kept.new" "$kept"
}

# Makes ROOT a copy of the untouched root that reaches this machine's archives,
# with /proc, /sys and /dev mounted.
make_fresh_root() {
    local root=$1
    ensure_untouched_root
    mkdir -p "$root"
    cp -a "$FRESH_ROOT_CACHE/$FRESH_ROOT_SUITE-minbase/." "$root/"
    # The machine's own sources, in place of debootstrap's one line.
    rm -f "$root/etc/apt/sources.list"
    cp /etc/apt/sources.list.d/*.sources "$root/etc/apt/sources.list.d/" 2>/dev/null || true
    cp /etc/apt/sources.list "$root/etc/apt/" 2>/dev/null || true
    cp /etc/resolv.conf "$root/etc/resolv.conf"
    mount -t proc proc "$root/proc"
    mount --rbind /sys "$root/sys" && mount --make-rslave "$root/sys"
    mount --rbind /dev "$root/dev" && mount --make-rslave "$root/dev"
    mount --bind "$FRESH_ROOT_CACHE/archives" "$root/var/cache/apt/archives"
}

# Runs a command in ROOT as root with the environment of a fresh login.
in_fresh_root() {
    local root=$1
    shift
    chroot "$root" env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin TERM="${TERM:-dumb}" "$@"
}

# Kills what runs inside the root until nothing is left: a build that was
# being interrupted keeps starting compilers for a moment after the first kill.
kill_processes_in_root() {
    local root process found _
    root=$(realpath "$1")
    for _ in $(seq 50); do
        found=0
        for process in /proc/[0-9]*; do
            if [ "$(readlink "$process/root" 2>/dev/null)" = "$root" ]; then
                kill -9 "${process#/proc/}" 2>/dev/null
                found=1
            fi
        done
        [ "$found" = 0 ] && return 0
        sleep 0.2
    done
    echo "Processes keep running in $root" >&2
}

# Unmounts what make_fresh_root mounted; with --remove also deletes ROOT, but
# only once nothing of the machine is mounted below it.
release_fresh_root() {
    local root=$1
    local mounted
    # What the work left running there (a virtual display, Wine's server) would
    # keep its mounts busy.
    kill_processes_in_root "$root"
    for mounted in var/cache/apt/archives dev sys proc; do
        mountpoint -q "$root/$mounted" && umount -R "$root/$mounted"
    done
    if findmnt -rn -o TARGET | grep -q "^$root/"; then
        echo "Still mounted below $root; it is left as it is" >&2
        return 1
    fi
    [ "${2:-}" = --remove ] && rm -rf --one-file-system "$root"
    return 0
}
