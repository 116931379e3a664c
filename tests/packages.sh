#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The capability_header authors
# SPDX-License-Identifier: MIT
#
# Builds Debian packages of the library of tests/consumer the way Debian builds them, with
# dpkg-buildpackage and debhelper's dh, one package per build system (CMake, Meson, autotools),
# each natively and cross-compiled to arm64 (-a arm64 -Pcross,nocheck: the cross compilers, the
# target's flags in CFLAGS and CXXFLAGS, no emulator). The packaging is tests/debian, whose rules
# say nothing about our header. Each package must hold libmylib.so, a program for its
# architecture that defines mylib_name, and nothing of ours. Then the CMake library pinning us by
# FetchContent, as docs/cmake.md shows, is built offline as docs/packaging.md says: natively with
# the release archive shipped beside it, and for arm64 with a copy of ours installed.
#
# The machine is a fresh sid with debhelper, the arm64 cross toolchain and libc6-dev:arm64,
# tests/machine.sh's "packaging", built once and cached.
# Usage: tests/packages.sh    needs root (chroot and mount)
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
# shellcheck source=machine.sh
source "$here/machine.sh"
systems=(cmake meson autotools)

# crossbuild-essential-arm64 no longer brings libc6-dev:arm64; pkgconf:arm64 is pkg-config for arm64 builds.
packages="build-essential debhelper crossbuild-essential-arm64 libc6-dev:arm64 cmake meson ninja-build libtool autoconf automake pkgconf pkgconf:arm64"
machine_base packaging sid "dpkg --add-architecture arm64 && apt-get update -q &&
    apt-get install -y -q --no-install-recommends $packages"
machine_start packaging
for system in "${systems[@]}"; do
    library "$work/$system" "$system"
    cp -R "$here/debian" "$work/$system"
    for build in native arm64; do
        mkdir -p "$machine/root/$system-$build"
        cp -R "$work/$system" "$machine/root/$system-$build/mylib"
    done
done
# The library that fetches our release archive, which no build here can reach; without an installed
# copy, the archive comes unpacked beside it, as a component tarball does, and debian/rules names it.
fetched=$work/fetched/mylib && mkdir -p "$work/fetched"
cp -R "$work/cmake" "$fetched" && rm -rf "$fetched/third_party"
sed -i "/^project(/a set(CONSUMER_FETCH_URL https://git.example.org/capability_header.tar.gz)\nset(CONSUMER_FETCH_HASH $(printf '%064d' 0))" "$fetched/CMakeLists.txt"
mkdir -p "$machine/root/fetched-arm64" && cp -R "$fetched" "$machine/root/fetched-arm64"
(cd "$work" && run bash "$repo/tools/release.sh" --unreleased) || (cd "$work" && run bash "$repo/tools/release.sh")
mkdir "$fetched/capability-header" && tar -xzf "$work"/capability_header-*.tar.gz --strip-components=1 -C "$fetched/capability-header"
printf '%s\n' "$(snippet docs/packaging.md rules-fetch)" >> "$fetched/debian/rules"
mkdir -p "$machine/root/fetched-native" && cp -R "$fetched" "$machine/root/fetched-native"
systems+=(fetched)

# Fails unless DEB holds libmylib.so for MACHINE (as `file` names it) with mylib_name,
# and no file of ours.
check_package() {  # deb machine
    local dir so
    dir=$(mktemp -d "$work/unpacked.XXXXXX")
    dpkg-deb -x "$1" "$dir"
    so=$(find "$dir" -name 'libmylib.so*' -type f)
    [ -n "$so" ] || fail "${1##*/} holds no libmylib.so: $(dpkg-deb -c "$1")"
    program_for "$so" "$2"
    readelf -W --dyn-syms "$so" | grep -q ' mylib_name$' || fail "${1##*/}: ${so#"$dir"} lacks mylib_name"
    ! dpkg-deb -c "$1" | grep -q capability || fail "${1##*/} holds files of ours: $(dpkg-deb -c "$1")"
}

for system in "${systems[@]}"; do
    for build in native arm64; do
        # The installed copy, for the fetching library's cross build.
        [ "$system-$build" != fetched-arm64 ] || machine_run "cd '/root/capability header' && cmake -S . -B build -DCMAKE_INSTALL_PREFIX=/usr && cmake --build build && cmake --install build" > "$work/install.log" 2>&1 ||
            { tail -n 40 "$work/install.log"; fail "capability_header was not installed in the machine"; }
        options=(-us -uc -b)
        [ $build = native ] || options+=(-a arm64 "-Pcross,nocheck")
        started=$(date +%s)
        log=$work/$system-$build.log
        machine_run "cd /root/$system-$build/mylib && DEB_BUILD_OPTIONS=$([ $build = native ] || echo nocheck) dpkg-buildpackage ${options[*]}" \
            > "$log" 2>&1 || { tail -n 40 "$log"; fail "$system, $build: dpkg-buildpackage ${options[*]} failed (above, the end of its log)"; }
        if [ $build = native ]; then machine_name=$build_machine; else machine_name=aarch64; fi
        debs=("$machine/root/$system-$build"/libmylib_*.deb)
        check_package "${debs[0]}" "$machine_name"
        echo "ok: $system, $build: ${debs[0]##*/} in $(($(date +%s) - started)) s"
    done
done
echo "ok: dpkg-buildpackage builds the CMake, Meson and autotools packages natively and for arm64, and the one that fetches us offline"
