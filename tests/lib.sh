# shellcheck shell=bash disable=SC2034  # the variables are for the scripts that source this
# SPDX-FileCopyrightText: 2026 The capability_header authors
# SPDX-License-Identifier: MIT
# Sourced by the test scripts: a temporary folder of the script's own ($work, removed on exit),
# the golden header, the ways a check ends, and the library that the integration checks build.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(cd "$here/.." && pwd)
golden=$here/golden/capability_names.golden
work=$(mktemp -d "${TMPDIR:-/tmp}/capability_header_test.XXXXXX")
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*"; exit 1; }
# Says that a check cannot run on this machine, and why; under CI, where nothing may be skipped,
# it fails instead. skip also ends the script with CTest's skip status.
skipped() {
    [ "${CI:-}" != true ] || fail "$* (with CI=true nothing may be skipped)"
    echo "skipped: $*"
}
skip() { skipped "$@"; exit 77; }
# Runs a command with its output kept in a log that is shown only when it fails.
run() { "$@" > "$work/log" 2>&1 || fail "$*: $(cat "$work/log")"; }
# Fails unless FILE is a program for MACHINE, as `file` names it (x86-64, aarch64).
program_for() { file -L "$1" | grep -q "$2" || fail "not a program for $2: $(file -L "$1")"; }
# The machine that /bin/sh, a program known to run here, is for, as `file` names it (x86-64).
build_machine=$(file -bL /bin/sh 2> /dev/null | cut -d, -f2 | sed 's/^ //')
# This machine as capability_names.sh names it in its messages, and what it says of a program
# for aarch64.
this_machine=$(sh "$repo/capability_names.sh" machine /bin/sh)
on_aarch64="is a program for aarch64 (64-bit, little-endian), and this build machine runs programs for $this_machine"
# Writes the start of an aarch64 ELF program, as a tool built by the wrong compiler would be, and
# prints its path.
aarch64_tool() { printf '\177ELF\2\1\1\0\0\0\0\0\0\0\0\0\2\0\267\0' > "$work/foreign_tool" && chmod +x "$work/foreign_tool" && echo "$work/foreign_tool"; }
# Writes the shell script $work/stand-ins/NAME that runs COMMANDS, a stand-in for a tool or a
# compiler, and prints its path.
stand_in() {
    mkdir -p "$work/stand-ins" && printf '#!/bin/sh\n%s\n' "$2" > "$work/stand-ins/$1"
    chmod +x "$work/stand-ins/$1" && echo "$work/stand-ins/$1"
}
# Stand-ins for a packaged tool that crashes and one that hangs, which the checks stop after
# CAPABILITY_HEADER_TIMEOUT seconds.
export CAPABILITY_HEADER_TIMEOUT=3
crashing_tool() { stand_in crashing 'kill -SEGV $$'; }
hanging_tool() { stand_in hanging 'exec sleep 600'; }
# A stand-in compiler whose link of our tool fails for a full disk, as ld says it in German unless
# the locale is C.
# shellcheck disable=SC2016  # the stand-in's own words
full_compiler() {
    stand_in full_cxx 'case "$*" in *main.cpp*) if [ "$LC_ALL" = C ]; then echo "ld: final link failed: No space left on device"; else echo "ld: Schreibfehler: Auf dem Gerät ist kein Speicherplatz mehr verfügbar"; fi >&2; exit 1 ;; esac; exec c++ "$@"'
}
# Replaces the packaged tool TOOL in place by one that prints another header, $work/other.h, and
# dates it as an upgrade keeps its package's older date.
other_tool() {  # tool
    sed 's/"cap_chown"/"cap_chown_renamed"/' "$golden" > "$work/other.h"
    printf '#!/bin/sh\ncat %s\n' "$work/other.h" > "$1" && chmod +x "$1" && touch -d 2000-01-01 "$1"
}
# Fails unless COMMAND, a job in a process group of its own, ends within 5 seconds of Ctrl-C, sent
# to that group as a terminal sends it.
interrupted() {  # command...
    set -m
    "$@" > "$work/log" 2>&1 &
    set +m
    sleep 2 && kill -INT -- -$! && local started=$SECONDS
    if wait $!; then fail "$*: succeeded though interrupted"; fi
    [ $((SECONDS - started)) -le 5 ] || fail "$*: Ctrl-C did not end it within 5 seconds"
}
# Prints a folder for PATH with the programs of every folder on PATH but COMMANDS, as on a
# machine without them. It takes /bin's too, which a machine without merged /usr keeps apart.
path_without() {  # commands...
    local names=" $* " dir=$work/without folder program
    for program in "$@"; do dir=$dir-$program; done
    if [ ! -d "$dir" ]; then
        mkdir "$dir"
        local IFS=:
        for folder in $PATH; do
            for program in "$folder"/*; do
                [[ $names == *" ${program##*/} "* ]] || [ -e "$dir/${program##*/}" ] || ln -s "$program" "$dir/"
            done
        done
    fi
    echo "$dir"
}
# The build machine as configure's --build names it, read before a test takes uname from PATH.
build_triplet=$(uname -m)-pc-linux-gnu
# Skips unless every command named is installed.
require() {
    local missing=() command
    for command in "$@"; do command -v "$command" > /dev/null || missing+=("$command"); done
    [ "${#missing[@]}" = 0 ] || skip "not installed: ${missing[*]} (bash tools/setup.sh installs them)"
}
# Skips, also under CI, when PACKAGE is not installed because this release does not carry it, as
# tools/setup.sh then says; Debian 11 has no reuse, say.
require_carried() {  # package (whose command has the same name)
    command -v "$1" > /dev/null || apt-cache show "$1" > /dev/null 2>&1 || {
        echo "skipped: this release has no package $1"
        exit 77
    }
}
# Fails unless LOG, the output of a make with nothing to do, shows no command run: only make's own
# lines, and the makes it starts in other folders or for other goals.
ran_nothing() {  # log
    ! grep -Ev '^(Making .* in |make(\[[0-9]+\])?: |make( .*)?$)' "$1" | grep -q . || fail "make ran something: $(cat "$1")"
}
# Copies PROGRAM, a packaged tool, to a path without spaces, which make cannot take in a
# prerequisite, and prints that path.
packaged_tool() { cp "$1" "$work/capability_header" && echo "$work/capability_header"; }
# Fails unless HEADER is the golden header, with no temporary file left beside it; WHEN says which.
golden_header() {  # header when
    cmp -s "$golden" "$1" || fail "$2: $1 is not the golden header"
    [ -z "$(find "$(dirname "$1")" -maxdepth 1 -name '*.tmp*')" ] || fail "$2: temporary files left beside $1"
}
# A failed run must leave neither the header nor a temporary file of it.
no_header() {
    local file
    for file in "$1" "$1".*.tmp; do [ ! -e "$file" ] || fail "a failed run left $file behind"; done
}
# An install of this project puts in PREFIX only the tool, its manual page, the golden header, its
# CMake package and capability_names.pc; a consumer's install puts nothing of ours there.
check_install() {  # prefix tool|nothing
    local files
    files=$(if [ -d "$1" ]; then cd "$1" && find . -type f -o -type l | sort; fi)
    if [ "$2" = tool ]; then
        [ "$files" = "$(printf './%s\n' bin/capability_header include/capability_header/capability_names.h share/cmake/capability_header/{capability_header-config-version.cmake,capability_header-config.cmake,capability_header_add_to.cmake,capability_names.sh} share/man/man1/capability_header.1 share/pkgconfig/capability_names.pc)" ] ||
            fail "the install has more or less than the tool, its manual page, the header and its packages: $files"
        "$1/bin/capability_header" | cmp -s - "$golden" || fail "the installed tool does not print the golden header"
        cmp -s "$1/include/capability_header/capability_names.h" "$golden" || fail "the installed header is not the golden one"
    elif grep -q capability <<< "$files"; then
        fail "a consumer's install has files of ours: $files"
    fi
}
# This project installed into a prefix of the test's own by CMake, once, for the libraries that
# take an installed copy; prints the prefix.
installed_copy() {
    local prefix=$work/installed
    [ -d "$prefix" ] || { cmake -S "$repo" -B "$work/installed-build" -DCMAKE_INSTALL_PREFIX="$prefix" -DCAPABILITY_HEADER_EXAMPLES=OFF &&
        cmake --build "$work/installed-build" && cmake --install "$work/installed-build"; } > "$work/installed.log" 2>&1 ||
        fail "this project was not installed: $(< "$work/installed.log")"
    echo "$prefix"
}
# The real aarch64 cross toolchain: compilers, the emulator and its libraries, and `file`.
cross=aarch64-linux-gnu
qemu=(qemu-aarch64 -L "/usr/$cross")
require_cross() { require $cross-gcc $cross-g++ qemu-aarch64 file; }
# Writes docs/cmake.md's C-only aarch64 toolchain file to FILE, with the cross C++ compiler too
# when asked.
toolchain() {  # file c|cxx
    snippet docs/cmake.md toolchain > "$1"
    [ "$2" = c ] || echo "set(CMAKE_CXX_COMPILER $cross-g++)" >> "$1"
}
# Builds the library laid out in SOURCE on SYSTEM's route, in a copy of its own, as the BUILDER's
# package class runs a cross build to aarch64, with what docs/cross-compiling.md's rows say it
# gives: Yocto's, or Buildroot's with a C++ toolchain (buildroot) or a C-only one (buildroot-c),
# whose compilers are wrappers in its host folder. Sets header and program; its output is in
# $work/log.
as_builder() {  # yocto|buildroot|buildroot-c cmake|meson|autotools|make source
    local builder=$1 system=$2 dir=$work/$1-$2 host=$work/$1 flags=-mbranch-protection=standard
    local sysroot=$host/aarch64-buildroot-linux-gnu/sysroot tool name env=() options=()
    rm -rf "$dir" && cp -R "$3" "$dir" && mkdir -p "$host/bin" "$sysroot" "$host/share/buildroot/Platform"
    if [ "$builder" = yocto ]; then
        env=(PATH="$(path_without c++)" CC="$cross-gcc" CXX="$cross-g++" CFLAGS="$flags" CXXFLAGS="$flags" LDFLAGS="$flags"
             CPPFLAGS=-DTARGET_ONLY BUILD_CC=gcc BUILD_CXX=g++ BUILD_CXXFLAGS=-O2)
        [ "$system" != autotools ] || env+=(CC_FOR_BUILD=gcc CXX_FOR_BUILD=g++ CXXFLAGS_FOR_BUILD=-O2)
        printf '%s\n' "set(CMAKE_SYSTEM_NAME Linux)" "set(CMAKE_SYSTEM_PROCESSOR aarch64)" "set(CMAKE_C_COMPILER $(command -v $cross-gcc))" \
            "set(CMAKE_CXX_COMPILER $(command -v $cross-g++))" "set(CMAKE_FIND_ROOT_PATH $sysroot)" "set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM ONLY)" \
            "set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)" "set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)" > "$host/toolchain.cmake"
        printf '%s\n' "[binaries]" "c = '$cross-gcc'" "cpp = '$cross-g++'" "ar = '$cross-ar'" "strip = '$cross-strip'" \
            "[properties]" "needs_exe_wrapper = true" "[built-in options]" "c_args = ['$flags']" > "$host/cross.ini"
        printf '%s\n' "[binaries]" "c = 'gcc'" "cpp = 'g++'" "[built-in options]" "cpp_args = ['-O2']" > "$host/native.ini"
    else
        tool=$host/bin/aarch64-buildroot-linux-gnu-
        for name in gcc g++ cpp ar as ld nm ranlib readelf strip objcopy objdump; do
            [ "$name" != g++ ] || [ "$builder" = buildroot ] || continue
            # shellcheck disable=SC2016  # the wrapper's own words
            printf '#!/bin/sh\nfor a; do shift; case $a in --sysroot=*) ;; *) set -- "$@" "$a" ;; esac; done\nexec %s "$@"\n' \
                "$cross-$name" > "$tool$name" && chmod +x "$tool$name"
        done
        local cflags="-D_LARGEFILE_SOURCE -D_LARGEFILE64_SOURCE -D_FILE_OFFSET_BITS=64 -O2 -g0 $flags"
        env=(PATH="$host/bin:$PATH" AR="${tool}ar" AS="${tool}as" LD="${tool}ld" NM="${tool}nm" CC="${tool}gcc" GCC="${tool}gcc" CPP="${tool}cpp"
             CXX="${tool}g++" RANLIB="${tool}ranlib" READELF="${tool}readelf" STRIP="${tool}strip" OBJCOPY="${tool}objcopy" OBJDUMP="${tool}objdump"
             AR_FOR_BUILD=/usr/bin/ar AS_FOR_BUILD=/usr/bin/as CC_FOR_BUILD=/usr/bin/gcc GCC_FOR_BUILD=/usr/bin/gcc
             CXX_FOR_BUILD=/usr/bin/g++ LD_FOR_BUILD=/usr/bin/ld CPPFLAGS_FOR_BUILD="-I$host/include"
             CFLAGS_FOR_BUILD="-O2 -I$host/include" CXXFLAGS_FOR_BUILD="-O2 -I$host/include"
             LDFLAGS_FOR_BUILD="-L$host/lib -Wl,-rpath,$host/lib" CPPFLAGS="-D_LARGEFILE_SOURCE -D_LARGEFILE64_SOURCE -D_FILE_OFFSET_BITS=64"
             CFLAGS="$cflags" CXXFLAGS="$cflags" LDFLAGS="" PKG_CONFIG=/usr/bin/pkg-config STAGING_DIR="$sysroot")
        echo "include(Platform/Linux)" > "$host/share/buildroot/Platform/Buildroot.cmake"
        printf '%s\n' "set(CMAKE_SYSTEM_NAME Buildroot)" "set(CMAKE_SYSTEM_PROCESSOR aarch64)" "set(CMAKE_MODULE_PATH $host/share/buildroot)" \
            "set(CMAKE_C_FLAGS \"$cflags\" CACHE STRING \"Buildroot CFLAGS\")" "set(CMAKE_CXX_FLAGS \"$cflags\" CACHE STRING \"Buildroot CXXFLAGS\")" \
            "set(CMAKE_BUILD_TYPE Release CACHE STRING \"Buildroot build configuration\")" "set(CMAKE_PROGRAM_PATH $host/bin)" \
            "set(CMAKE_SYSROOT $sysroot)" "set(CMAKE_FIND_ROOT_PATH $sysroot)" "set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)" \
            "set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)" "set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)" \
            "set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)" "set(CMAKE_C_COMPILER ${tool}gcc)" > "$host/toolchain.cmake"
        local cpp="'/bin/false'"
        if [ "$builder" = buildroot ]; then echo "set(CMAKE_CXX_COMPILER ${tool}g++)" >> "$host/toolchain.cmake" && cpp="'${tool}g++'"; fi
        printf '%s\n' "[binaries]" "c = '${tool}gcc'" "cpp = $cpp" "ar = '${tool}ar'" "strip = '${tool}strip'" "pkgconfig = '/usr/bin/pkg-config'" \
            "[built-in options]" "c_args = ['-O2', '$flags']" "wrap_mode = 'nodownload'" \
            "[properties]" "needs_exe_wrapper = true" "sys_root = '$sysroot'" \
            "[host_machine]" "system = 'linux'" "cpu_family = 'aarch64'" "cpu = 'cortex-a53'" "endian = 'little'" > "$host/cross.ini"
    fi
    case $system in
    cmake)
        local build=$dir/build
        # Yocto builds with Ninja, which its find root would hide.
        options=(-G Ninja -DCMAKE_MAKE_PROGRAM="$(command -v ninja)")
        if [ "$builder" != yocto ]; then
            build=$dir env=("${env[0]}")
            [ "$builder" = buildroot ] || env+=(CXX=/bin/false)
            options=(-DCMAKE_INSTALL_PREFIX=/usr -DBUILD_SHARED_LIBS=ON)
        fi
        header=$build/third_party/capability_header/capability_names/capability_names.h program=$build/cap_mask_names
        env "${env[@]}" cmake -S "$dir" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$host/toolchain.cmake" "${options[@]}" && env "${env[@]}" cmake --build "$build" ;;
    meson)
        header=$dir/build/subprojects/capability_header/capability_names.h program=$dir/build/cap_mask_names
        if [ "$builder" = yocto ]; then options=(--native-file "$host/native.ini"); else env=("${env[0]}" CC_FOR_BUILD=/usr/bin/gcc CXX_FOR_BUILD=/usr/bin/g++); fi
        env "${env[@]}" meson setup --cross-file "$host/cross.ini" "${options[@]}" "$dir/build" "$dir" && meson compile -C "$dir/build" ;;
    autotools)
        header=$dir/src/capability_names.h program=$dir/src/cap_mask_names
        [ "$builder" = yocto ] || options=(--build="$build_triplet" --disable-static CONFIG_SITE=/dev/null)
        [ "$builder" != buildroot-c ] || env+=(CXX=no)
        (cd "$dir" && env "${env[@]}" ./configure --host=aarch64-buildroot-linux-gnu "${options[@]}" && env "${env[0]}" make -j2) ;;
    make)
        header=$dir/lib/capability_names.h program=$dir/programs/cap_mask_names
        if [ "$builder" = yocto ]; then env "${env[@]}" make -C "$dir" -j2; else env "${env[0]}" make -C "$dir" -j2 "${env[@]:1}"; fi ;;
    esac > "$work/log" 2>&1
}
# Prints the fenced block that follows the line "<!-- snippet: NAME -->" in PAGE, a page of this
# repository such as docs/cmake.md: the lines a maintainer copies from it.
snippet() {  # page name
    local text
    text=$(awk -v mark="<!-- snippet: $2 -->" '$0 == mark { found = 1; next }
        found && /^```/ { if (inside) exit; inside = 1; next }
        inside { print }' "$repo/$1")
    [ -n "$text" ] || fail "no snippet \"$2\" in $1"
    printf '%s\n' "$text"
}
# Copies FILE to DEST with each line "#@ PAGE NAME [OLD=NEW...]" replaced by that snippet of the
# page, each OLD in it replaced by NEW, as a maintainer puts in their own names.
with_snippets() {  # file dest
    local line words text pair
    while IFS= read -r line; do
        if [[ $line =~ ^[[:space:]]*#@\ (.*) ]]; then
            read -ra words <<< "${BASH_REMATCH[1]}"
            text=$(snippet "${words[0]}" "${words[1]}") || { echo "$text"; exit 1; }
            for pair in "${words[@]:2}"; do text=${text//"${pair%%=*}"/"${pair#*=}"}; done
            printf '%s\n' "$text"
        else
            printf '%s\n' "$line"
        fi
    done < "$1" > "$2"
}
# Fails unless FILE holds the snippet NAME of PAGE, line for line: for a file that a user copies
# as a whole, such as the autotools example's.
holds_snippet() {  # file page name
    local text
    text=$(snippet "$2" "$3") || { echo "$text"; exit 1; }
    [[ $(cat "$1") == *"$text"* ]] || fail "$1 does not hold the snippet \"$3\" of $2"
}
# Lays out in DEST the library that the integration checks build, as its maintainer has it: the
# example sources in src/ (lib/ and programs/ for Make), a copy made by tools/vendor.sh where the page
# page puts it, and the build files of tests/consumer with the pages' snippets in place. The
# autotools library is examples/autotools, which must hold its page's snippets.
library() {  # dest cmake|meson|make|autotools
    local dest=$1
    mkdir -p "$dest/src"
    cp "$repo"/examples/{mylib.c,mylib.h,cap_mask_names.c,mylib_test.c} "$dest/src"
    case $2 in
    cmake)
        run bash "$repo/tools/vendor.sh" "$dest/third_party/capability_header" cmake
        with_snippets "$here/consumer/CMakeLists.txt" "$dest/CMakeLists.txt"
        # CMake before 3.24 has no FIND_PACKAGE_ARGS, which the page then says to leave out.
        ! cmake --version | grep -qE ' 3\.(1[89]|2[0-3])\.' || sed -i '/^ *FIND_PACKAGE_ARGS/d; s/^\( *URL_HASH .*\)$/\1)/' "$dest/CMakeLists.txt" ;;
    meson)
        run bash "$repo/tools/vendor.sh" "$dest/subprojects/capability_header" meson
        with_snippets "$here/consumer/meson.build" "$dest/meson.build" ;;
    make)
        # The library in lib/, with the copy; programs/ compiles its sources too.
        mv "$dest/src" "$dest/lib" && mkdir "$dest/programs" "$dest/lib/common" && mv "$dest"/lib/{cap_mask_names,mylib_test}.c "$dest/programs"
        mv "$dest/lib/mylib.c" "$dest/lib/common"
        run bash "$repo/tools/vendor.sh" "$dest/lib/capability_header" make
        local file
        for file in Makefile lib/Makefile programs/Makefile; do with_snippets "$here/consumer/make/$file" "$dest/$file"; done ;;
    autotools)
        cp -RL "$repo/examples/autotools/." "$dest"
        rm -rf "$dest/capability_header"
        run bash "$repo/tools/vendor.sh" "$dest/capability_header" autotools
        holds_snippet "$dest/configure.ac" docs/autotools.md configure-installed
        holds_snippet "$dest/Makefile.am" docs/autotools.md aclocal
        holds_snippet "$dest/src/Makefile.am" docs/autotools.md makefile
        holds_snippet "$dest/.gitignore" docs/autotools.md gitignore ;;
    *) fail "unknown build system $2" ;;
    esac
}
