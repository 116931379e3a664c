#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The capability_header authors
# SPDX-License-Identifier: MIT
#
# Builds the library of tests/consumer with Meson, laid out by tests/lib.sh with docs/meson.md's
# snippets and a copy of this project as the subproject capability_header, and checks the result
# with check_consumer.sh.
#   native  also: a rebuilt tool that prints the same header recompiles nothing; this project on
#           its own passes meson test, has the version of VERSION and installs the tool and its
#           manual page; a packaged tool for another machine, under the option's old name
#   cross   a real aarch64 cross build from a C-only cross file with no exe_wrapper, the
#           subproject taken through the page's wrap file from a git repository: the tool must be
#           a program for this machine, the consumer an aarch64 program; a packaged tool
# Usage: meson_test.sh SOURCE_DIR native|cross
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
source_dir=$(realpath "$1") mode=$2
require meson ninja

consumer=$work/consumer build=$work/build
library "$consumer" meson
header=$build/subprojects/capability_header/capability_names.h
tool=$build/subprojects/capability_header/capability_header_gen

case $mode in
native)
    run meson setup "$build" "$consumer"
    ! grep -q 'tried pkgconfig' "$build/meson-logs/meson-log.txt" || fail "the system was searched for the header"
    run meson compile -C "$build"
    bash "$here/check_consumer.sh" "$build/cap_mask_names" "$header" || fail "wrong result"
    # Only the header's folder is on the consumer's include path, not our sources'.
    ! grep -q -- '-I\.\./subprojects/capability_header[ "]' "$build/compile_commands.json" || fail "our source folder is on the include path"
    # DESTDIR rather than --destdir, which needs Meson 0.57.
    run env DESTDIR="$work/consumer-prefix" meson install -C "$build"
    check_install "$work/consumer-prefix" nothing
    run meson setup --prefix "$work/prefix" "$work/top" "$source_dir"
    grep -q "^Project version: $(cat "$source_dir/VERSION")\$" "$work/log" || fail "meson.build's version is not VERSION's: $(cat "$work/log")"
    run meson test -C "$work/top"
    ! grep -q -- -Werror "$work/top/build.ninja" || fail "warnings are errors by default"
    run meson install -C "$work/top"
    check_install "$work/prefix" tool

    # Refused at setup: a packaged tool for aarch64, named by the option's old name, host_tool,
    # which 1.x keeps; one that hangs; a header left beside the library's meson.build.
    refused() {  # message setup-options...
        if meson setup "${@:2}" "$work/refused" "$consumer" > "$work/refused.log" 2>&1; then fail "meson setup $*: taken"; fi
        grep -q "$1" "$work/refused.log" || fail "not \"$1\": $(cat "$work/refused.log")"
    }
    refused "host_tool ($(aarch64_tool)) does not run on this build machine: it $on_aarch64" -Dcapability_header:host_tool="$(aarch64_tool)"
    refused "executable ($(hanging_tool)) did not finish within 3 seconds" -Dcapability_header:executable="$(hanging_tool)"
    # A header where the library's sources would find it first, beside them or on their include
    # path, the top folder's: every build looks, and refuses it.
    for stale in "$consumer/src" "$consumer"; do
        cp "$golden" "$stale/capability_names.h"
        if meson compile -C "$build" > "$work/log" 2>&1; then fail "$stale/capability_names.h was taken"; fi
        grep -q "$stale/capability_names.h is found before the header" "$work/log" || fail "$stale/capability_names.h is not named: $(< "$work/log")"
        rm "$stale/capability_names.h"
    done
    before=$(stat -c %y "$header" "$build/cap_mask_names")
    touch "$consumer/subprojects/capability_header/generator/main.cpp"
    run meson compile -C "$build"
    [ "$tool" -nt "$build/cap_mask_names" ] || fail "the tool was not rebuilt"
    [ "$(stat -c %y "$header" "$build/cap_mask_names")" = "$before" ] || fail "an unchanged header was rewritten, or the consumer rebuilt"

    # The page's dependency() takes the installed copy, with no subproject and wrap downloads off.
    snippet docs/meson.md dependency > "$work/dependency"
    sed -i "/^capability_names_dep = subproject/{r $work/dependency
d}" "$consumer/meson.build"
    rm -rf "$consumer/subprojects/capability_header"
    PKG_CONFIG_PATH=$work/prefix/share/pkgconfig run meson setup --wrap-mode=nodownload "$work/installed" "$consumer"
    run meson compile -C "$work/installed"
    bash "$here/check_consumer.sh" "$work/installed/cap_mask_names" "$work/prefix/include/capability_header/capability_names.h" || fail "installed: wrong result"
    echo "ok: Meson subproject, native"
    ;;
cross)
    require_cross
    snippet docs/meson.md cross-file > "$work/aarch64.ini"
    # The subproject from a git repository of the copy, tagged with this version, through the wrap.
    upstream=$work/upstream
    mv "$consumer/subprojects/capability_header" "$upstream"
    git -C "$upstream" init -q
    git -C "$upstream" add -A
    git -C "$upstream" -c user.name=test -c user.email=test@example.org commit -q -m copy
    git -C "$upstream" tag "v$(cat "$source_dir/VERSION")"
    snippet docs/meson.md wrap | sed "s|^url = .*|url = $upstream|; s|^revision = .*|revision = v$(< "$source_dir/VERSION")|" > "$consumer/subprojects/capability_header.wrap"
    run meson setup --cross-file "$work/aarch64.ini" "$build" "$consumer"
    run meson compile -C "$build"
    program_for "$tool" "$build_machine"
    bash "$here/check_consumer.sh" "$build/cap_mask_names" "$header" aarch64 || fail "wrong result"
    for builder in yocto buildroot buildroot-c; do
        as_builder $builder meson "$consumer" || fail "$builder: $(< "$work/log")"
        bash "$here/check_consumer.sh" "$program" "$header" aarch64 || fail "$builder: wrong result"
    done
    echo "ok: Meson subproject, cross-compiled to aarch64 with a C-only cross file, also as Yocto and Buildroot do"

    # A packaged tool, named by the option executable: nothing of ours is compiled.
    cp "$tool" "$work/packaged_tool"
    run meson setup --cross-file "$work/aarch64.ini" -Dcapability_header:executable="$work/packaged_tool" "$work/packaged" "$consumer"
    run meson compile -C "$work/packaged"
    [ ! -e "$work/packaged/subprojects/capability_header/capability_header" ] || fail "the tool was built despite executable"
    bash "$here/check_consumer.sh" "$work/packaged/cap_mask_names" "$work/packaged/subprojects/capability_header/capability_names.h" aarch64 ||
        fail "wrong result with executable"
    echo "ok: Meson subproject, cross-compiled with a packaged tool"
    ;;
*) fail "unknown mode $mode" ;;
esac
