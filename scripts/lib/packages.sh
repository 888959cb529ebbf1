# Installs the Debian packages named in the arguments that are missing. As root it
# runs apt-get; otherwise it prints the one command that would and stops.
ensure_packages() {
    local missing=()
    local package
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
            missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "Missing packages. Install them with:" >&2
        echo "  sudo apt-get install -y --no-install-recommends ${missing[*]}" >&2
        exit 1
    fi
    echo "Installing ${missing[*]}"
    # A new machine's automatic updates may hold apt's lock for a while.
    local wait_for_lock=(-o DPkg::Lock::Timeout=600)
    apt-get update -qq "${wait_for_lock[@]}"
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
        "${wait_for_lock[@]}" "${missing[@]}"
}

# The recording viewer's SVG export needs Qt's SVG module.
# The headless logger serves its metrics over HTTP (GNU libmicrohttpd), which
# CMake finds through pkg-config; it speaks systemd's notification protocol
# itself.
# The viewer and teskvarnol-recordings write workbooks (.xlsx) with libxlsxwriter,
# whose pkg-config file names zlib for the linker without its package depending
# on zlib's.
BUILD_PACKAGES=(cmake ninja-build g++ qt6-base-dev libgl-dev qt6-svg-dev libmicrohttpd-dev
    pkg-config libxlsxwriter-dev zlib1g-dev)
# Building the Debian package, and checking it.
PACKAGE_PACKAGES=(dpkg-dev file)
# systemd for systemd-analyze, which verifies the logger's unit; shared-mime-info
# and desktop-file-utils compile the MIME types and what the desktop offers for them.
PACKAGE_CHECK_PACKAGES=(lintian desktop-file-utils appstream systemd shared-mime-info)
# tzdata: the CSV timestamps are tested across a change of summer time;
# Prometheus scrapes the logger in its tests, and so does cpp-httplib's client;
# util-linux's prlimit runs it under a descriptor limit; LibreOffice Calc reads
# the viewer's spreadsheet CSV and workbook back, and openpyxl every cell of what
# it made of them.
TEST_PACKAGES=(libgtest-dev libgmock-dev locales tzdata prometheus libcpp-httplib-dev util-linux
    libreoffice-calc-nogui python3-openpyxl)
# The guest test boots Debian's own kernel (downloaded by apt-get as a package
# file, never installed) under QEMU's software emulation from an initramfs with
# busybox in it.
GUEST_TEST_PACKAGES=(qemu-system-x86 busybox-static)
# clang with libFuzzer, for the fuzz targets.
FUZZ_PACKAGES=(clang libclang-rt-dev)

# Generates a locale such as de_DE.UTF-8 when it is missing. As root it runs
# locale-gen; otherwise it prints the commands that would and stops.
ensure_locale() {
    local name="$1"
    locale -a | grep -qix "${name/UTF-8/utf8}" && return 0
    local commands="echo '$name ${name#*.}' >>/etc/locale.gen && locale-gen"
    if [ "$(id -u)" -ne 0 ]; then
        echo "Missing locale $name. Generate it with:" >&2
        echo "  sudo sh -c \"$commands\"" >&2
        exit 1
    fi
    echo "Generating the locale $name"
    sh -c "$commands" >/dev/null
}

# The Windows build: mingw-w64 (C++20, POSIX threads for the standard library),
# NSIS for the setup program, zip for the portable archive, GoogleTest's sources.
WINDOWS_BUILD_PACKAGES=(cmake ninja-build g++ g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
                        nsis zip googletest)
# Running the Windows tests: 64-bit Wine on a virtual X display, driven by xdotool,
# with Wine's own fonts (its MS Sans Serif has the original's metrics); unzip
# unpacks the portable archive; GNU time measures the viewer's summary of ten
# million readings.
WINDOWS_TEST_PACKAGES=(wine wine64 fonts-wine xvfb xdotool imagemagick unzip time)
