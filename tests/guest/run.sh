#!/usr/bin/env bash
# Boots Debian's own kernel (the package linux-image-amd64 depends on, unpacked,
# never installed) in QEMU with software emulation, from an initramfs made here:
# busybox, the kernel's USB serial, FTDI, dummy controller and gadget modules,
# and our programs with their libraries. In it the emulated FT232R of sim/ft232r
# plays the instrument on the kernel's ftdi_sio driver, and tests/guest's
# scenarios run the tty-backed driver, the reader and the logger on it. Prints
# the guest's figures and minutes; fails when a scenario fails.
#
#     tests/guest/run.sh BUILD_DIR
set -euo pipefail
build=$(realpath "${1:?usage: run.sh BUILD_DIR}")
here=$(dirname "$(realpath "$0")")
work=$build/guest
start=$(date +%s)
mkdir -p "$work"

# The kernel package, fetched once per version into the build tree.
kernel_package=$(apt-cache depends linux-image-amd64 2>/dev/null |
    awk '/Depends: linux-image-[0-9]/ { print $2; exit }')
if [ -z "$kernel_package" ] && [ "$(id -u)" -eq 0 ]; then
    apt-get update -qq
    kernel_package=$(apt-cache depends linux-image-amd64 | awk '/Depends: linux-image-[0-9]/ { print $2; exit }')
fi
[ -n "$kernel_package" ] || { echo "run.sh: apt knows no linux-image-amd64" >&2; exit 1; }
kernel=$work/$kernel_package
if [ ! -d "$kernel/boot" ]; then
    rm -rf "$work/download" && mkdir -p "$work/download"
    (cd "$work/download" && apt-get download -q "$kernel_package" 2>&1 | grep -v '^W: Download is performed unsandboxed' || true)
    dpkg-deb -x "$work"/download/*.deb "$kernel.partial"
    rm -rf "$work/download" "$kernel" && mv "$kernel.partial" "$kernel"
fi
release=$(ls "$kernel/lib/modules")
modules=$kernel/lib/modules/$release

root=$work/root
rm -rf "$root" && mkdir -p "$root"/{bin,dev,proc,sys,tmp,run,etc,opt/teskvarnol/tty}
cp /bin/busybox "$root/bin/busybox"
cp "$here/init" "$root/init"
printf 'root:x:0:0::/:/bin/sh\nmember:x:1000:1000::/tmp:/bin/sh\noutsider:x:1001:1001::/tmp:/bin/sh\n' >"$root/etc/passwd"
printf 'root:x:0:\ndialout:x:20:member\nmember:x:1000:\noutsider:x:1001:\n' >"$root/etc/group"

# The modules and those they need, each after what it depends on.
declare -A loaded=()
load_order=()
add_module() {
    local name=${1//-/_} file
    [ -n "${loaded[$name]:-}" ] && return
    file=$(find "$modules/kernel" -name "$1.ko" -o -name "${1//_/-}.ko" | head -1)
    [ -n "$file" ] || { echo "run.sh: no module $1 in $kernel_package" >&2; exit 1; }
    loaded[$name]=1
    local needed
    for needed in $(grep -a -o 'depends=[a-z0-9_,-]*' "$file" | head -1 | cut -d= -f2 | tr , ' '); do
        add_module "$needed"
    done
    mkdir -p "$root/lib/modules"
    cp "$file" "$root/lib/modules/"
    load_order+=("$(basename "$file")")
}
for module in usbserial ftdi_sio dummy_hcd libcomposite usb_f_fs; do add_module "$module"; done
printf '%s\n' "${load_order[@]}" >"$root/lib/modules/load-order"

# Our programs, the driver and the Qt platform the reader draws on, each with
# the libraries the loader finds for it.
qt_platform=$(find /usr/lib -path '*qt6/plugins/platforms/libqoffscreen.so' | head -1)
programs=("$build/sim/ft232r_gadget" "$build/tests/guest/guest_tests"
    "$build/logger/teskvarnol-logger" "$build/drivers/tty/libftd2xx.so" "$qt_platform")
cp "${programs[@]:0:3}" "$root/opt/teskvarnol/"
cp "$build/drivers/tty/libftd2xx.so" "$root/opt/teskvarnol/tty/"
mkdir -p "$root$(dirname "$qt_platform")" && cp "$qt_platform" "$root$qt_platform"
for library in $(ldd "${programs[@]}" | awk '/=> \// { print $3 } /^\t\/lib64/ { print $1 }' | sort -u); do
    mkdir -p "$root$(dirname "$library")"
    cp -L "$library" "$root$library"
done
mkdir -p "$root/lib64" && cp -L /lib64/ld-linux-x86-64.so.2 "$root/lib64/"
(cd "$root" && find . | busybox cpio -o -H newc 2>/dev/null) >"$work/initramfs.cpio"
echo "guest: initramfs $(($(stat -c %s "$work/initramfs.cpio") / 1048576)) MiB, kernel $release," \
    "made in $(($(date +%s) - start)) s"

# Software emulation only: CI's machines offer no KVM. Every line the guest
# prints comes out on the serial console, here.
booted=$(date +%s)
log=$work/console.log
timeout 170 qemu-system-x86_64 -accel tcg -cpu max -smp 2 -m 1536 -no-reboot -nographic \
    -kernel "$kernel/boot/vmlinuz-$release" -initrd "$work/initramfs.cpio" \
    -append "console=ttyS0 panic=-1 quiet loglevel=4" |
    tr -d '\r' | sed -E 's/\x1b(\[[0-9;?]*[a-zA-Z]|c)//g' | tee "$log" |
    grep -E "^(guest:|figure:|kernel:|\[ +(OK|FAILED|RUN) +\]|.*Failure|Expected|  )" || true
echo "guest: QEMU ran $(($(date +%s) - booted)) s; $(awk -v s=$(($(date +%s) - start)) 'BEGIN { printf "%.1f", s / 60 }') minutes in all"
grep -q '^guest: scenarios passed$' "$log"
