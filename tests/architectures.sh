#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The capability_header authors
# SPDX-License-Identifier: MIT
#
# Builds the tests' library natively on other machines that distributions build for, each a fresh
# Debian machine of tests/machine.sh. i386 runs the README's test command whole under linux32, as
# Debian's i386 build daemons do on 64-bit kernels (uname -m says i686), and takes a packaged tool
# built outside it, for this machine, which that kernel runs though /bin/sh there is i386. armhf,
# ppc64el, s390x (big-endian) and riscv64 (Debian 13) run under qemu-user, whose binfmt_misc
# handler is registered for this run only; there "routes" builds the library on every route with
# the tool built there, again with that tool as a packaged tool, and refuses a tool for aarch64,
# naming it.
# Usage: tests/architectures.sh [ARCH...]    default i386 s390x; needs root
#        tests/architectures.sh routes       inside such a machine
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

# Builds the library laid out in $work/SYSTEM into a folder named NAME, with the packaged tool
# EXECUTABLE or, when it is empty, ours; sets header and program, and leaves make's output in $work/log.
build() {  # system name executable
    local src=$work/$1 dir=$work/$1/$2 given=$3
    case $1 in
    make)
        header=$src/lib/capability_names.h program=$src/programs/cap_mask_names
        make -C "$src" clean > /dev/null && make -C "$src" -j2 ${given:+CAPABILITY_HEADER_EXECUTABLE="$given"} ;;
    cmake)
        header=$dir/third_party/capability_header/capability_names/capability_names.h program=$dir/cap_mask_names
        cmake -S "$src" -B "$dir" ${given:+-DCAPABILITY_HEADER_EXECUTABLE="$given"} && cmake --build "$dir" ;;
    meson)
        header=$dir/subprojects/capability_header/capability_names.h program=$dir/cap_mask_names
        meson setup "$dir" "$src" ${given:+-Dcapability_header:executable="$given"} && meson compile -C "$dir" ;;
    autotools)
        # Configured once, which is slow under an emulator; make takes the packaged tool.
        dir=$work/$1/build header=$work/$1/build/src/capability_names.h program=$work/$1/build/src/cap_mask_names
        { [ -f "$dir/Makefile" ] || (mkdir -p "$dir" && cd "$dir" && "$src/configure"); } &&
            make -C "$dir" clean && make -C "$dir" -j2 ${given:+CAPABILITY_HEADER_EXECUTABLE="$given"} ;;
    esac > "$work/log" 2>&1
}

routes() {
    local system tool="" foreign
    foreign=$(aarch64_tool)
    for system in make cmake meson autotools; do
        library "$work/$system" "$system"
        [ $system != autotools ] || run autoreconf -i "$work/$system"
        build $system ours "" || fail "$system: $(cat "$work/log")"
        golden_header "$header" "$system"
        bash "$here/check_consumer.sh" "$program" "$header" || fail "$system: wrong result"
        [ -n "$tool" ] || tool=$(packaged_tool "$work/make/lib/capability_header_gen")
        build $system packaged "$tool" || fail "$system, the packaged tool: $(cat "$work/log")"
        golden_header "$header" "$system, the packaged tool"
        if (build $system foreign "$foreign"); then fail "$system took a tool for aarch64"; fi
        # CMake wraps its messages: the lines are joined.
        [[ $(tr -s ' \n' '  ' < "$work/log") == *"$foreign) does not run on this build machine: it $on_aarch64"* ]] ||
            fail "$system: the tool for aarch64 is not named: $(cat "$work/log")"
        echo "ok: $system on $(uname -m)"
    done
}
[ "${1:-}" != routes ] || { routes; exit 0; }

# shellcheck source=machine.sh
source "$here/machine.sh"
[ $# -gt 0 ] || set -- i386 s390x
test_command=$(readme_command "Run all tests")
[ -n "$test_command" ] || fail "the README's test command was not found"
if [ ! -d /usr/libexec/qemu-binfmt ]; then
    run env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends qemu-user-static
fi
binfmt=/proc/sys/fs/binfmt_misc
[ -e $binfmt/register ] || mount -t binfmt_misc binfmt_misc $binfmt
registered=()
forget() {
    local name
    for name in "${registered[@]}"; do echo -1 > "$binfmt/$name"; done
    machine_stop
    rm -rf "$work"
}
trap forget EXIT
# Makes ARCH's programs run here through qemu-user-static, unless a handler already does.
emulate() {  # qemu's name of the machine
    [ ! -e "$binfmt/qemu-$1" ] || return 0
    cat "/usr/lib/binfmt.d/qemu-$1.conf" > $binfmt/register
    registered+=("qemu-$1")
}

for arch in "$@"; do
    release=bookworm packages="git cmake g++ make ca-certificates"
    case $arch in
    i386) command="linux32 uname -m && linux32 $test_command && mkdir /tmp/x && linux32 sh capability_names.sh -o /tmp/x/capability_names.h packaged CAPABILITY_HEADER_EXECUTABLE /root/outer_tool && cmp tests/golden/capability_names.golden /tmp/x/capability_names.h" ;;
    armhf | ppc64el | s390x | riscv64)
        command="uname -m && bash tests/architectures.sh routes"
        packages+=" meson ninja-build autoconf automake libtool pkgconf"
        [ "$arch" != riscv64 ] || release=trixie
        case $arch in armhf) emulate arm ;; ppc64el) emulate ppc64le ;; *) emulate "$arch" ;; esac ;;
    *) fail "unknown architecture $arch (i386, armhf, ppc64el, s390x, riscv64)" ;;
    esac
    machine_base "$arch" $release "apt-get update -q && apt-get install -y -q --no-install-recommends $packages" "$arch"
    started=$(date +%s)
    machine_start "$arch"
    # Static: the i386 machine has no loader for this machine's programs.
    [ "$arch" != i386 ] || run c++ -std=c++17 -O2 -static "$repo/generator/main.cpp" -o "$machine/root/outer_tool"
    echo "== $arch: $command"
    # shellcheck disable=SC2016  # expanded inside the machine
    machine_run 'cd ~/"capability header" && '"$command" > "$work/$arch.log" 2>&1 ||
        { tail -n 60 "$work/$arch.log"; fail "$arch (above, the end of its log)"; }
    echo "ok: $arch ($(sed -n 1p "$work/$arch.log" | sed 's/^i686$/i686 under linux32/')) in $(($(date +%s) - started)) s"
    machine_stop
done
