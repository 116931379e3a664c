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
# Prints a folder for PATH with this machine's programs but COMMANDS, as on a machine without them.
path_without() {  # commands...
    local names="$*" program
    local dir=$work/without-${names// /-}
    if [ ! -d "$dir" ]; then
        mkdir "$dir"
        for program in /usr/bin/*; do
            [[ " $* " == *" ${program##*/} "* ]] || ln -s "$program" "$dir/"
        done
    fi
    echo "$dir"
}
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
    [ -z "$(find "$(dirname "$1")" -maxdepth 1 -name '*.tmp')" ] || fail "$2: temporary files left beside $1"
}
# A failed run must leave neither the header nor a temporary file of it.
no_header() {
    local file
    for file in "$1" "$1.tmp" "$1".*.tmp; do [ ! -e "$file" ] || fail "a failed run left $file behind"; done
}
# An install of this project puts in PREFIX only bin/capability_header, which prints the golden
# header, and its manual page; a consumer's install puts nothing of ours there.
check_install() {  # prefix tool|nothing
    local files
    files=$(if [ -d "$1" ]; then cd "$1" && find . -type f -o -type l | sort; fi)
    if [ "$2" = tool ]; then
        [ "$files" = "./bin/capability_header
./share/man/man1/capability_header.1" ] || fail "the install has more or less than the tool and its manual page: $files"
        "$1/bin/capability_header" | cmp -s - "$golden" || fail "the installed tool does not print the golden header"
    elif grep -q capability <<< "$files"; then
        fail "a consumer's install has files of ours: $files"
    fi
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
# What Yocto's and Buildroot's package classes give a cross build to aarch64. Both put the target's
# compilers and flags in the environment (Buildroot's TARGET_CONFIGURE_OPTS, which it also hands
# make on its command line); Yocto's tools have g++ but no c++ and exports BUILD_CXX, and its
# autotools class alone exports CXX_FOR_BUILD and its flags. Buildroot's target toolchain here is
# C only. builder_files writes into $work/BUILDER the CMake toolchain file and the Meson cross (and
# Yocto's native) file, as their classes write them; builder prints the variables for env.
builder() {  # yocto|buildroot [autotools]
    local flags=-mbranch-protection=standard
    echo "CC=$cross-gcc CFLAGS=$flags LDFLAGS=$flags CPPFLAGS=-DTARGET_ONLY"
    if [ "$1" = yocto ]; then
        echo "PATH=$(path_without c++) CXX=$cross-g++ CXXFLAGS=$flags BUILD_CC=gcc BUILD_CXX=g++ BUILD_CXXFLAGS=-O2"
        [ -z "${2:-}" ] || echo "CC_FOR_BUILD=gcc CXX_FOR_BUILD=g++ CXXFLAGS_FOR_BUILD=-O2"
    fi
}
builder_files() {  # yocto|buildroot
    local dir=$work/$1 cxx=""
    mkdir -p "$dir/sysroot"
    # Yocto's compilers are under its find root; these are found by their full paths.
    [ "$1" = buildroot ] || cxx="set(CMAKE_CXX_COMPILER $(command -v $cross-g++))"
    # shellcheck disable=SC2016  # CMake's $ENV{CFLAGS}
    printf '%s\n' "set(CMAKE_SYSTEM_NAME Linux)" "set(CMAKE_SYSTEM_PROCESSOR aarch64)" "set(CMAKE_C_COMPILER $(command -v $cross-gcc))" "$cxx" \
        'set(CMAKE_C_FLAGS "$ENV{CFLAGS}" CACHE STRING "CFLAGS")' "set(CMAKE_FIND_ROOT_PATH $dir/sysroot)" \
        "set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM $([ "$1" = yocto ] && echo ONLY || echo NEVER))" \
        "set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)" "set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)" > "$dir/toolchain.cmake"
    [ "$1" = buildroot ] || cxx="cpp = ['$cross-g++']"
    printf '%s\n' "[binaries]" "c = ['$cross-gcc']" "$cxx" "ar = ['$cross-ar']" "strip = ['$cross-strip']" \
        "[properties]" "needs_exe_wrapper = true" "[built-in options]" "c_args = ['-mbranch-protection=standard']" \
        "[host_machine]" "system = 'linux'" "cpu_family = 'aarch64'" "cpu = 'aarch64'" "endian = 'little'" > "$dir/cross.ini"
    [ "$1" = buildroot ] ||
        printf '%s\n' "[binaries]" "c = ['gcc']" "cpp = ['g++']" "[built-in options]" "cpp_args = ['-O2']" > "$dir/native.ini"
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
        with_snippets "$here/consumer/CMakeLists.txt" "$dest/CMakeLists.txt" ;;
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
        holds_snippet "$dest/configure.ac" docs/autotools.md configure
        holds_snippet "$dest/Makefile.am" docs/autotools.md aclocal
        holds_snippet "$dest/src/Makefile.am" docs/autotools.md makefile ;;
    *) fail "unknown build system $2" ;;
    esac
}
