#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The capability_header authors
# SPDX-License-Identifier: MIT
#
# Builds examples/autotools, a libtool library with its sources in src/, with a copy of this
# project made by tools/vendor.sh in its capability_header/, in a folder apart from its sources,
# and checks the result with check_consumer.sh.
#   native  make -j check; a rebuilt tool that prints the same header recompiles nothing, and the
#           make after it runs nothing; make distcheck; a one-folder package of the page's lines;
#           a packaged tool; two folders, one tool; an installed copy
#   cross   ./configure --host=aarch64-linux-gnu with only C cross tools, without warnings: the
#           tool a program for this machine, the consumer an aarch64 program; and configure
#           stops when CXX_FOR_BUILD is the cross compiler
# Usage: autotools_test.sh SOURCE_DIR HOST_TOOL native|cross
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
mode=$3 packaged=$(packaged_tool "$2")
require autoreconf automake libtoolize pkg-config

example=$work/example
library "$example" autotools
# A second folder whose program includes the header, with a check rule of its own, as libogg's.
mkdir "$example/tools"
cp "$repo/examples/cap_mask_names.c" "$example/tools"
# shellcheck disable=SC2016  # make's words
printf 'bin_PROGRAMS = cap_list\ncap_list_SOURCES = cap_mask_names.c\nCLEANFILES =\nEXTRA_DIST =\ninclude $(top_srcdir)/capability_header/capability_names.am\ncheck: $(bin_PROGRAMS)\n\t./cap_list$(EXEEXT) 3000\n' \
    > "$example/tools/Makefile.am"
sed -i 's|^SUBDIRS = src$|SUBDIRS = src tools|' "$example/Makefile.am"
sed -i 's|^AC_CONFIG_FILES(\[Makefile src/Makefile\])$|AC_CONFIG_FILES([Makefile src/Makefile tools/Makefile])|' "$example/configure.ac"
run autoreconf -i "$example"
mkdir -p "$work/build"
cd "$work/build"

case $mode in
native)
    run "$example/configure"
    run make -j2 check
    [ "$(grep -c "^capability_header $(< "$repo/VERSION") from " "$work/log")" = 1 ] || fail "the tool was not compiled once: $(< "$work/log")"
    ! grep -q 'overriding recipe' "$work/log" || fail "the package's own check rule is overridden: $(< "$work/log")"
    bash "$here/check_consumer.sh" src/cap_mask_names src/capability_names.h || fail "wrong result"
    golden_header tools/capability_names.h "the second folder"
    before=$(stat -c %y src/capability_names.h src/cap_mask_names src/libmylib.la)
    echo "// changed" >> "$example/capability_header/generator/main.cpp"
    run make -j4
    [ capability_header_gen -nt src/cap_mask_names ] || fail "the tool was not rebuilt"
    [ "$(stat -c %y src/capability_names.h src/cap_mask_names src/libmylib.la)" = "$before" ] ||
        fail "an unchanged header was rewritten, or the library or program rebuilt"
    run make -j4
    ran_nothing "$work/log"
    run make distcheck
    # The page's lines alone, as the README shows them, pasted into a one-folder package; built in
    # place, it refuses a committed header, and keeps it.
    pkg=$work/one-folder
    run bash "$repo/tools/vendor.sh" "$pkg/capability_header" autotools
    cp "$repo/examples/cap_mask_names.c" "$pkg"
    printf 'AC_INIT([mylib], [1.0])\nAM_INIT_AUTOMAKE([foreign -Wall -Werror])\nAC_PROG_CC\n%s\nAC_CONFIG_FILES([Makefile])\nAC_OUTPUT\n' \
        "$(snippet docs/autotools.md configure)" > "$pkg/configure.ac"
    printf '%s\nbin_PROGRAMS = cap_mask_names\n%s\n%s\n' "$(snippet docs/autotools.md aclocal)" \
        "$(snippet docs/autotools.md variables)" "$(snippet docs/autotools.md makefile)" > "$pkg/Makefile.am"
    (cd "$pkg" && run autoreconf -i && run ./configure && run make)
    bash "$here/check_consumer.sh" "$pkg/cap_mask_names" "$pkg/capability_names.h" || fail "wrong result"
    (cd "$pkg" && run make clean)
    cp "$golden" "$pkg/capability_names.h"
    if (cd "$pkg" && make) > "$work/log" 2>&1; then fail "a committed header in the source folder was replaced"; fi
    grep -q "capability_names.h is found before the header" "$work/log" || fail "the committed header is not named: $(< "$work/log")"
    (cd "$pkg" && run make clean)
    [ -e "$pkg/capability_names.h" ] || fail "make clean removed a committed header"

    # An installed copy that pkg-config finds: configure looks for no compiler, and make copies its
    # header.
    PKG_CONFIG_PATH=$(installed_copy)/share/pkgconfig run "$example/configure" CXX_FOR_BUILD=/nonexistent
    run make clean && run make -j2
    [ ! -e capability_header_gen ] || fail "an installed copy found, ours was compiled"
    golden_header src/capability_names.h "the installed copy"
    # A packaged tool whose path has an apostrophe, with no C++ compiler for the build machine.
    tool="$work/the tool's copy"
    cp "$packaged" "$tool"
    run "$example/configure" CAPABILITY_HEADER_EXECUTABLE="$tool" CXX_FOR_BUILD=/nonexistent
    run make clean && run make -j4
    [ ! -e capability_header_gen ] || fail "a packaged tool given, ours was compiled"
    golden_header src/capability_names.h "the packaged tool"
    # Another tool, ours with quotes in its flags, or a broken one given to make: each makes the
    # header anew, or fails.
    cp "$packaged" "$work/other_tool"
    run make CAPABILITY_HEADER_EXECUTABLE="$work/other_tool"
    grep -q "running CAPABILITY_HEADER_EXECUTABLE ($work/other_tool)" "$work/log" || fail "another packaged tool did not make the header"
    run make CAPABILITY_HEADER_EXECUTABLE= CXX_FOR_BUILD="c++ -DQ='a b'"
    golden_header src/capability_names.h "ours again"
    if make CAPABILITY_HEADER_EXECUTABLE="$(crashing_tool)" > "$work/log" 2>&1; then fail "a crashing tool was taken"; fi
    grep -q "CAPABILITY_HEADER_EXECUTABLE ($(crashing_tool)) crashed (signal SEGV)" "$work/log" || fail "the crash is not said: $(cat "$work/log")"
    no_header src/capability_names.h
    # configure checks the tool it is given, as the other build systems do.
    for given in "$work/none:does not exist." "$(hanging_tool):did not finish within 3 seconds"; do
        if "$example/configure" CAPABILITY_HEADER_EXECUTABLE="${given%:*}" > "$work/log" 2>&1; then fail "configure took ${given%:*}"; fi
        grep -q "CAPABILITY_HEADER_EXECUTABLE (${given%:*}) ${given#*:}" "$work/log" || fail "configure does not say ${given#*:}: $(cat "$work/log")"
    done
    # A header left beside the sources, which their #include would find first, is refused.
    cp "$golden" "$example/src/capability_names.h"
    run "$example/configure"
    if make > "$work/log" 2>&1; then fail "a stale header beside the sources was taken"; fi
    grep -q "$example/src/capability_names.h is found before" "$work/log" || fail "the stale header is not named: $(< "$work/log")"
    rm "$example/src/capability_names.h"
    echo "ok: autotools example, native, make -j check in two folders, make distcheck, an installed copy, a packaged tool"
    ;;
cross)
    require_cross
    if "$example/configure" --host=$cross CXX_FOR_BUILD=$cross-g++ > "$work/wrong.log" 2>&1; then
        fail "configure took a CXX_FOR_BUILD whose programs do not run here"
    fi
    grep -q "CXX_FOR_BUILD ($cross-g++) builds programs that do not run on this build machine" "$work/wrong.log" ||
        fail "configure does not name CXX_FOR_BUILD: $(cat "$work/wrong.log")"
    run "$example/configure" --host=$cross
    # No C++ compiler for the host is looked for, and no warning is ours: autoconf warns when the
    # checks for `file` (libtool's) or pkg-config find them without the $cross- prefix.
    ! grep WARNING "$work/log" | grep -v 'using cross tools not prefixed with host triplet' || fail "configure warns with C-only cross tools"
    ! grep -q '^CXX = ' src/Makefile || fail "configure looked for a C++ compiler for the host"
    run make -j4
    program_for capability_header_gen "$build_machine"
    bash "$here/check_consumer.sh" src/cap_mask_names src/capability_names.h aarch64 || fail "wrong result"
    for builder in yocto buildroot buildroot-c; do
        as_builder $builder autotools "$example" || fail "$builder: $(< "$work/log")"
        bash "$here/check_consumer.sh" "$program" "$header" aarch64 || fail "$builder: wrong result"
    done
    echo "ok: autotools example, cross-compiled to aarch64 with C-only cross tools, also as Yocto and Buildroot do"
    ;;
*) fail "unknown mode $mode" ;;
esac
