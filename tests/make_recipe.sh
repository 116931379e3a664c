#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The capability_header authors
# SPDX-License-Identifier: MIT
#
# Builds the Make library of tests/consumer/make, where three makes reach the header at once, with
# docs/make.md's snippets, and checks it with check_consumer.sh; and the script's own claims, once.
#   native  15 rounds from clean; the default goals, the version said, nothing run again, the
#           _FOR_BUILD flags, a rebuilt tool or a removed header, a packaged tool and its
#           refusals, clean
#   cross   CC the aarch64 cross compiler; CXX_FOR_BUILD or a packaged tool for aarch64 refused
# Usage: make_recipe.sh SOURCE_DIR HOST_TOOL native|cross
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
mode=$3 packaged=$(packaged_tool "$2")
lib=$work/lib
library "$lib" make
run_make() { make -C "$lib" "$@" > "$work/make.log" 2>&1; }
must_make() { run_make "$@" || fail "make $*: $(cat "$work/make.log")"; }
idle() { must_make "$@"; ran_nothing "$work/make.log"; }
# Fails unless make fails with MESSAGE and leaves no header.
refused() {  # message make-arguments...
    if run_make "${@:2}"; then fail "make $*: did not fail"; fi
    [[ $(cat "$work/make.log") == *"$1"* ]] || fail "make ${*:2}: not \"$1\": $(cat "$work/make.log")"
    no_header "$lib/lib/capability_names.h"
}
stamps() { stat -c %y "$lib"/lib/{capability_names.h,libmylib.a,libmylib.so} "$lib/programs/cap_mask_names"; }

case $mode in
native)
    for jobs in 4 4 4 4 4 4 4 4 4 4 2 2 2 2 2; do
        must_make clean
        must_make -j"$jobs"
        golden_header "$lib/lib/capability_names.h" "round -j$jobs"
    done
    # A packager's CPPFLAGS on the command line: the page's include flag stays.
    must_make clean
    must_make -j2 CPPFLAGS=-DPACKAGER
    grep -q "^capability_header $(< "$repo/VERSION") from capability_header: " "$work/make.log" || fail "the version is not said: $(< "$work/make.log")"
    bash "$here/check_consumer.sh" "$lib/programs/cap_mask_names" "$lib/lib/capability_names.h" || fail "wrong result"
    run "$lib/programs/mylib_test"
    idle -j2

    # A source changed, but not the header: the tool is rebuilt with the build machine's own flags,
    # quotes in them taken as the shell takes them, and nothing that includes the header.
    before=$(stamps)
    echo "// changed" >> "$lib/lib/capability_header/generator/main.cpp"
    must_make -j2 CXX_FOR_BUILD="g++ -DQ='a b'" CXXFLAGS_FOR_BUILD="-O1 -DR=\"c d\"" LDFLAGS_FOR_BUILD=-Wl,-O1
    grep -q -- "g++ -DQ='a b' -std=c++17 -O1 -DR=\"c d\" -Wl,-O1 -o " "$work/make.log" || fail "the _FOR_BUILD values are not used: $(< "$work/make.log")"
    [ "$(stamps)" = "$before" ] || fail "an unchanged header was rewritten, or the library rebuilt"
    idle CXX_FOR_BUILD="g++ -DQ='a b'" CXXFLAGS_FOR_BUILD="-O1 -DR=\"c d\"" LDFLAGS_FOR_BUILD=-Wl,-O1
    refused "CXX_FOR_BUILD (g++ -DQ='a) has a quote without its pair" CXX_FOR_BUILD="g++ -DQ='a"
    # With g++ but no c++ on PATH and no CXX_FOR_BUILD, as Yocto's tools are.
    PATH=$(path_without c++) must_make
    grep -q "/g++ -std=c++17" "$work/make.log" || fail "g++ did not build the tool: $(cat "$work/make.log")"
    golden_header "$lib/lib/capability_names.h" "a header made again by g++"


    # A packaged tool, named by a symlink whose path has an apostrophe and a space: nothing compiled,
    # and nothing run the next time. Retargeted, or replaced in place, by an older file that prints
    # another header, it is run again.
    must_make clean
    link="$work/the tool's link" && ln -s "$packaged" "$link"
    must_make -j2 CAPABILITY_HEADER_EXECUTABLE="$link"
    [ ! -e "$lib/lib/capability_header_gen" ] || fail "a packaged tool given, ours was compiled"
    golden_header "$lib/lib/capability_names.h" "the packaged tool"
    idle CAPABILITY_HEADER_EXECUTABLE="$link"
    cp "$packaged" "$work/saved"
    for tool in "$work/other" "$packaged"; do
        ln -sf "$packaged" "$link" && must_make CAPABILITY_HEADER_EXECUTABLE="$link"
        other_tool "$tool" && ln -sf "$tool" "$link" && must_make CAPABILITY_HEADER_EXECUTABLE="$link"
        cmp -s "$work/other.h" "$lib/lib/capability_names.h" || fail "a packaged tool replaced by $tool was not run"
        cp "$work/saved" "$packaged"
    done
    refused "CAPABILITY_HEADER_EXECUTABLE (capability_header) must be the absolute path of a capability_header built for the build machine." \
        CAPABILITY_HEADER_EXECUTABLE=capability_header
    refused "CAPABILITY_HEADER_EXECUTABLE ($work/none) does not exist." CAPABILITY_HEADER_EXECUTABLE="$work/none"
    # One that writes part of the header, then fails; one that floods; one that hangs; bad bounds.
    failing=$(stand_in failing "head -c 100 '$golden'; printf 'out of memory' >&2; exit 1")
    refused "capability_names.h was not generated: CAPABILITY_HEADER_EXECUTABLE ($failing) exited with status 1.
out of memory" CAPABILITY_HEADER_EXECUTABLE="$failing"
    refused "CAPABILITY_HEADER_EXECUTABLE ($(stand_in flooding 'exec yes')) wrote more than 1 MiB, which no header is, and was stopped." \
        CAPABILITY_HEADER_EXECUTABLE="$work/stand-ins/flooding"
    [ "$(du -s -k "$lib/lib" | cut -f1)" -lt 4096 ] || fail "a flooding tool filled the build folder: $(du -s -k "$lib/lib")"
    refused "CAPABILITY_HEADER_EXECUTABLE ($(hanging_tool)) did not finish within 3 seconds" CAPABILITY_HEADER_EXECUTABLE="$(hanging_tool)"
    for bound in 0 -1 abc 1.5; do
        refused "CAPABILITY_HEADER_TIMEOUT ($bound) must be a positive whole number of seconds" CAPABILITY_HEADER_TIMEOUT="$bound"
    done
    CAPABILITY_HEADER_TIMEOUT=600 interrupted make -C "$lib" CAPABILITY_HEADER_EXECUTABLE="$(hanging_tool)"
    # A full TMPDIR is named as such.
    # shellcheck disable=SC2016  # the stand-in's own words
    cxx=$(stand_in tmp_cxx 'echo "Fatal error: can'\''t write 4 bytes to section .text of $TMPDIR/cc1.o: No space left on device" >&2; exit 1')
    TMPDIR=$work/tmp refused "capability_header_gen was not built: the temporary folder $work/tmp (TMPDIR) cannot take the compiler's files" \
        CXX_FOR_BUILD="$cxx"

    # A header left in a folder of the sources is refused; beside the Makefile it is made anew.
    must_make clean
    cp "$golden" "$lib/lib/common/capability_names.h"
    refused "common/capability_names.h is found before the header that capability_header makes"
    rm "$lib/lib/common/capability_names.h"
    echo '#define __CAP_BITS 3' > "$lib/lib/capability_names.h"
    must_make
    golden_header "$lib/lib/capability_names.h" "a stale header replaced"
    # A copy that make reaches by a path with a space, which it splits.
    mkdir "$lib/lib/my copy" && cp -R "$lib/lib/capability_header/." "$lib/lib/my copy"
    printf 'include my?copy/capability_names.mk\n' > "$lib/lib/spaced.mk"
    if run_make -C lib -f spaced.mk; then fail "make took a copy whose path has a space"; fi
    grep -q 'capability_names.mk cannot find its own folder, read as "copy": make cannot take a path' "$work/make.log" ||
        fail "a copy whose path has a space is not refused: $(cat "$work/make.log")"
    rm -rf "$lib/lib/my copy"

    # An installed copy that pkg-config finds is taken, and nothing is compiled.
    must_make clean
    PKG_CONFIG_PATH=$(installed_copy)/share/pkgconfig must_make -j2
    [ ! -e "$lib/lib/capability_header_gen" ] || fail "an installed copy found, ours was compiled"
    golden_header "$lib/lib/capability_names.h" "the installed copy"

    # clean removes what the rules made, and what a killed make left.
    touch "$lib"/lib/capability_{names.h.1.tmp,names.h.1.err.tmp,header_gen.1.tmp}
    must_make clean
    [ -z "$(cd "$lib/lib" && ls -d capability_header_gen* capability_names.* 2> /dev/null)" ] || fail "clean left what the rules made"
    echo "ok: docs/make.md's rules, in a library with lib/ and programs/ built in parallel"
    ;;
cross)
    require_cross
    refused "CXX_FOR_BUILD ($cross-g++) builds programs that do not run on this build machine: the capability_header_gen it built $on_aarch64." \
        CC=$cross-gcc AR=$cross-ar CXX_FOR_BUILD=$cross-g++
    $cross-g++ -std=c++17 "$repo/generator/main.cpp" -o "$work/aarch64_tool"
    refused "CAPABILITY_HEADER_EXECUTABLE ($work/aarch64_tool) does not run on this build machine: it $on_aarch64. Build it with a compiler for the build machine." \
        CC=$cross-gcc AR=$cross-ar CAPABILITY_HEADER_EXECUTABLE="$work/aarch64_tool"
    must_make -j2 CC=$cross-gcc AR=$cross-ar
    program_for "$lib/lib/capability_header_gen" "$build_machine"
    program_for "$lib/lib/libmylib.so" aarch64
    bash "$here/check_consumer.sh" "$lib/programs/cap_mask_names" "$lib/lib/capability_names.h" aarch64 || fail "wrong result"
    must_make clean
    for builder in yocto buildroot buildroot-c; do
        as_builder $builder make "$lib" || fail "$builder: $(< "$work/log")"
        bash "$here/check_consumer.sh" "$program" "$header" aarch64 || fail "$builder: wrong result"
    done
    echo "ok: docs/make.md's rules, cross-compiling, also as Yocto and Buildroot do"
    ;;
*) fail "unknown mode $mode" ;;
esac
