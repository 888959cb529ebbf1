# The build tree of the programs, build/: Debian's own compiler and linker
# flags with every hardening, installed under /usr, as the packages are built.
# scripts/run runs the programs from it and scripts/package packs it, so that
# what a user runs from the tree is what the packages hold, built once.
# Needs BUILD_PACKAGES and PACKAGE_PACKAGES (dpkg-buildflags).
configure_programs_build() {
    local -x DEB_BUILD_MAINT_OPTIONS=hardening=+all
    local linker_flags
    linker_flags=$(dpkg-buildflags --get LDFLAGS)
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr \
        -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
        -DCMAKE_EXE_LINKER_FLAGS="$linker_flags" -DCMAKE_SHARED_LINKER_FLAGS="$linker_flags" \
        -DCMAKE_MODULE_LINKER_FLAGS="$linker_flags" >/dev/null
}
