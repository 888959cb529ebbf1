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
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

BUILD_PACKAGES=(cmake ninja-build g++ qt6-base-dev libgl-dev)
TEST_PACKAGES=(libgtest-dev)
# The recording viewer's SVG export.
VIEWER_PACKAGES=(qt6-svg-dev)
BUILD_PACKAGES+=("${VIEWER_PACKAGES[@]}")
