#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The capability_header authors
# SPDX-License-Identifier: MIT
#
# Builds the library of tests/consumer with CMake, laid out by tests/lib.sh with docs/cmake.md's
# snippets, the ways a library's build would, and checks each result with check_consumer.sh.
#   native GENERATOR  the plain and the keyword signature, static and shared, each exported and
#                     installed and found by find_package, C++ never enabled, add_definitions() kept
#                     from our tool; the linked route with a second copy; this project on its own;
#                     when the header is rewritten and what recompiles
#   cross GENERATOR   real aarch64 cross builds: toolchain files with and without a C++ compiler
#                     and the target's flags in the environment, the tool built for this machine;
#                     the emulator route on a machine without a C++ compiler on PATH; a packaged tool
#   refusals          the slips configure or the build must stop with a clear message
# Usage: consumer_test.sh SOURCE_DIR HOST_TOOL MODE [GENERATOR]
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
source_dir=$(realpath "$1") packaged=$(realpath "$2") mode=$3 generator=${4:-Unix Makefiles}
[ "$generator" != Ninja ] || require ninja

lib=$work/lib
library "$lib" cmake
src=$lib/third_party/capability_header

configure() {  # build-directory cmake-arguments...
    local dir=$work/$1
    shift
    cmake -S "$lib" -B "$dir" -G "$generator" "$@" > "$dir.log" 2>&1
}
build() { cmake --build "$work/$1" >> "$work/$1.log" 2>&1; }
must_configure() { configure "$@" || fail "$1: configure failed: $(cat "$work/$1.log")"; }
must_build() { build "$1" || fail "$1: build failed: $(cat "$work/$1.log")"; }
# The log with its lines joined, since CMake wraps long messages.
logged() { tr -s ' \n' '  ' < "$work/$1.log" | grep -q -- "$2"; }
# Configure must stop with a message; a capability_header on PATH must not help it.
must_refuse() {  # build-directory message cmake-arguments...
    local dir=$1 message=$2
    shift 2
    if (cd "$work" && PATH="$work/path:$PATH" configure "$dir" "$@"); then fail "$dir: configure succeeded"; fi
    logged "$dir" "$message" || fail "$dir: no clear message: $(cat "$work/$dir.log")"
}
# Our build folder in a consumer's: added as a subdirectory, or fetched by FetchContent.
ours() {
    local added=$work/$1/third_party/capability_header
    if [ -d "$added" ]; then echo "$added"; else echo "$work/$1/_deps/capability_header-build"; fi
}
header() { echo "$(ours "$1")/capability_names/capability_names.h"; }
check() { bash "$here/check_consumer.sh" "$work/$1/cap_mask_names" "$(header "$1")" "${@:2}" || fail "$1: wrong result"; }
mtime() { stat -c %y "$@"; }
# Fails when FILE, a compile of our tool, has what the library gives its sources by add_definitions().
library_flags() { ! grep -qE -- '-Wswitch-default|MYLIB_' "$1" || fail "add_definitions() reached our tool: $(cat "$1")"; }
# Builds tests/consumer/downstream against the mylib library found by find_package in PREFIX,
# an install or a build tree; its check program must pass.
downstream() {  # build-directory cmake-prefix
    run cmake -S "$here/consumer/downstream" -B "$work/$1-downstream" -G "$generator" \
        -DCMAKE_PREFIX_PATH="$2" -DEXAMPLES="$source_dir/examples"
    run cmake --build "$work/$1-downstream"
    "$work/$1-downstream/mylib_test" || fail "$1: the mylib library found in $2 does not work"
}
# Installs the consumer, which must install nothing of ours, and uses the installed library.
install_and_use() {  # build-directory
    run cmake --install "$work/$1" --prefix "$work/$1-prefix"
    check_install "$work/$1-prefix" nothing
    downstream "$1" "$work/$1-prefix"
}
# This machine's programs but its C++ compilers, as on a build machine that has none.
no_cxx_path() { path_without c++ g++ clang++; }

case $mode in
native)
    # The library's shapes: both signatures, static and shared, over the two generators' runs.
    if [ "$generator" = Ninja ]; then shapes=(plain:OFF keyword:ON); else shapes=(plain:ON keyword:OFF); fi
    for shape in "${shapes[@]}"; do
        dir=${shape%:*}-${shape#*:}
        must_configure "$dir" -DCONSUMER_SIGNATURE="${shape%:*}" -DBUILD_SHARED_LIBS="${shape#*:}" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
        # Configure speaks as CMake does: status lines, and paths without "..".
        ! grep -E '^[^- ]|/\.\./' "$work/$dir.log" | grep -q . || fail "$dir: configure printed lines not CMake's: $(< "$work/$dir.log")"
        must_build "$dir"
        check "$dir"
        ! grep -q 'capability_header/generator' "$work/$dir/compile_commands.json" || fail "$dir: the build compiles our tool"
        library_flags "$(ours "$dir")/capability_names/capability_header_gen.stamp"
        ! logged "$dir" "The CXX compiler identification" || fail "$dir: configure enabled C++ for a C library"
        [ ! -e "$(ours "$dir")/tests" ] || fail "the consumer's build configured our tests"
        logged "$dir" "capability_header $(cat "$repo/VERSION"): capability_names.h generated by the capability_header_gen that /usr/bin/c++ built for the build machine" ||
            fail "$dir: configure does not say which version makes the header: $(cat "$work/$dir.log")"
        install_and_use "$dir"
        downstream "$dir-tree" "$work/$dir"
    done
    echo "ok: $generator, the library as signature:shared ${shapes[*]}, exported, installed and found by find_package"

    # Linked as well, with a second copy of a newer version added after the first.
    cp -R "$src" "$work/second"
    echo 99.0.0 > "$work/second/VERSION"
    must_configure linked -DBUILD_SHARED_LIBS=OFF -DCONSUMER_LINK=ON -DCONSUMER_SECOND_COPY="$work/second"
    logged linked "capability_header 99.0.0 in $work/second is not used: capability_names.h comes from capability_header [0-9.]* in $src" ||
        fail "a second copy of another version is not named: $(cat "$work/linked.log")"
    must_build linked
    install_and_use linked
    echo "ok: capability_header::capability_names linked to a static library that installs its export set"
    # The second copy updated: vendor.sh names the version it replaces, and the copy has its own.
    run bash "$repo/tools/vendor.sh" "$work/second" cmake
    grep -q "replacing the copy of version 99.0.0 there" "$work/log" || fail "vendor.sh does not name the version it replaces: $(cat "$work/log")"
    for file in VERSION LICENSE; do cmp -s "$repo/$file" "$work/second/$file" || fail "the copy has no $file of its own"; done
    # --help is not a folder to copy into.
    mkdir "$work/help"
    [[ $(cd "$work/help" && bash "$repo/tools/vendor.sh" --help) == "usage: tools/vendor.sh DEST "* ]] || fail "vendor.sh --help prints no usage"
    [ -z "$(ls -A "$work/help")" ] || fail "vendor.sh --help made $(ls "$work/help")"

    # This project on its own, installed, with warnings not errors by default; the page's lines
    # take that copy first, with CMake 3.24 and newer by FetchContent offline too, and say what to
    # do when there is none.
    check_install "$(installed_copy)" tool
    grep -q '^CAPABILITY_HEADER_WERROR:BOOL=OFF$' "$work/installed-build/CMakeCache.txt" || fail "warnings are errors by default"
    must_configure installed -DCONSUMER_INSTALLED=ON -DCMAKE_PREFIX_PATH="$(installed_copy)"
    fetched=(-DCONSUMER_FETCH_URL="file://$work/none.tar.gz" -DCONSUMER_FETCH_HASH="$(printf '%064d' 0)" -DFETCHCONTENT_FULLY_DISCONNECTED=ON)
    if ! cmake --version | grep -qE ' 3\.(1[89]|2[0-3])\.'; then
        must_configure fetched-installed "${fetched[@]}" -DCMAKE_PREFIX_PATH="$(installed_copy)"
        must_build fetched-installed
        must_refuse fetched-nothing "capability_header is neither installed nor fetched: install it, or give FETCHCONTENT_SOURCE_DIR_CAPABILITY_HEADER" "${fetched[@]}"
    fi
    must_build installed
    bash "$here/check_consumer.sh" "$work/installed/cap_mask_names" "$(installed_copy)/include/capability_header/capability_names.h" ||
        fail "installed: wrong result"
    [ -z "$(find "$work"/installed/ "$work"/fetched-installed/ -name 'capability_header_gen*' 2> /dev/null)" ] || fail "an installed copy found, ours was compiled"
    # One older than the library asks for is not taken.
    sed -i 's/^set(PACKAGE_VERSION .*/set(PACKAGE_VERSION "1.0.0")/' "$(installed_copy)/share/cmake/capability_header/capability_header-config-version.cmake"
    must_configure installed-old -DCONSUMER_INSTALLED=ON -DCMAKE_PREFIX_PATH="$(installed_copy)"
    logged installed-old "generated by the capability_header_gen that" || fail "an installed copy older than asked for was taken"

    dir=${shapes[0]/:/-}
    tool=$(ours "$dir")/capability_names/capability_header_gen
    before=$(mtime "$(header "$dir")" "$work/$dir/cap_mask_names" "$tool")
    build "$dir"
    [ "$(mtime "$(header "$dir")" "$work/$dir/cap_mask_names" "$tool")" = "$before" ] || fail "a second build changed something"

    # A source changed, but not the header: the build rebuilds the tool and nothing that includes
    # the header, and configures nothing again.
    echo "// changed" >> "$src/generator/main.cpp"
    : > "$work/$dir.log" && must_build "$dir"
    [ "$(mtime "$tool")" != "$(echo "$before" | tail -n 1)" ] || fail "the tool was not rebuilt"
    [ "$(mtime "$(header "$dir")" "$work/$dir/cap_mask_names")" = "$(echo "$before" | head -n 2)" ] ||
        fail "an unchanged header was rewritten, or the consumer rebuilt"
    ! logged "$dir" "Configuring done" || fail "a changed source of ours configured again"

    # A changed table, with the tool, the header, their records and our sources an hour ahead: the
    # header is made anew, and the next build configures nothing.
    touch -d '+1 hour' "$(ours "$dir")"/capability_names/* "$src"/generator/*
    sed -i 's/"cap_chown"/"cap_chown_renamed"/' "$src/generator/cap_table.h"
    must_build "$dir"
    grep -q '"cap_chown_renamed"' "$(header "$dir")" || fail "a changed header was not written"
    : > "$work/$dir.log" && must_build "$dir"
    ! logged "$dir" "Configuring done" || fail "a build with later dates configures again"
    sed -i 's/"cap_chown_renamed"/"cap_chown"/' "$src/generator/cap_table.h"

    # A header that appears beside the sources after configure is refused by the build.
    cp "$golden" "$lib/src/capability_names.h"
    if build "$dir"; then fail "a header beside the sources after configure was taken"; fi
    logged "$dir" "$lib/src/capability_names.h is found before the header" || fail "the header after configure is not named: $(< "$work/$dir.log")"
    rm "$lib/src/capability_names.h"

    # A packaged tool, named by a path with an apostrophe, replaced by one that hangs, which Ctrl-C
    # stops at once; the timeout as a cache entry.
    tool="$work/the tool's copy" && cp "$packaged" "$tool"
    must_configure "$dir" -DCAPABILITY_HEADER_EXECUTABLE="$tool" -DCAPABILITY_HEADER_TIMEOUT=600
    must_build "$dir"
    printf '#!/bin/sh\nexec sleep 600\n' > "$tool"
    interrupted cmake --build "$work/$dir"
    must_refuse hanging-cached "CAPABILITY_HEADER_EXECUTABLE ($tool) did not finish within 2 seconds" \
        -DCAPABILITY_HEADER_EXECUTABLE="$tool" -DCAPABILITY_HEADER_TIMEOUT=2

    # A refused packaged tool removes the header; going back to our tool makes it again.
    if configure "$dir" -DCAPABILITY_HEADER_EXECUTABLE=/bin/true; then fail "/bin/true was taken as a packaged tool"; fi
    must_configure "$dir" -UCAPABILITY_HEADER_EXECUTABLE
    must_build "$dir"
    [ -f "$(header "$dir")" ] || fail "the build left no header after a refused packaged tool"
    echo "ok: native build with $generator"
    ;;
cross)
    require_cross
    for compilers in c cxx; do toolchain "$work/toolchain-$compilers.cmake" $compilers; done
    emulator="${qemu[*]}"
    emulator_args=(-DCMAKE_CROSSCOMPILING_EMULATOR="${emulator// /;}")
    # A distribution's cross build: the cross compilers, no emulator, and the target's flags, which
    # this machine's compiler refuses, in the environment; the build machine's flags apart.
    target_flags=-mbranch-protection=standard
    CFLAGS=$target_flags CXXFLAGS=$target_flags LDFLAGS=$target_flags CPPFLAGS=-DTARGET_ONLY CXXFLAGS_FOR_BUILD=-O1 \
        must_configure distribution -DCMAKE_TOOLCHAIN_FILE="$work/toolchain-cxx.cmake"
    # With only a C compiler named, and an emulator that the build machine's compiler makes unneeded.
    must_configure c-only -DCMAKE_TOOLCHAIN_FILE="$work/toolchain-c.cmake" "${emulator_args[@]}"
    for dir in distribution c-only; do
        must_build "$dir"
        check "$dir" aarch64
        program_for "$(ours "$dir")/capability_names/capability_header_gen" "$build_machine"
        [ ! -e "$(ours "$dir")/capability_header" ] || fail "$dir: the tool was built for the target"
        logged "$dir" "generated by the capability_header_gen that /usr/bin/c++ built for the build machine" ||
            fail "$dir: configure does not say which compiler built the tool: $(cat "$work/$dir.log")"
    done
    logged distribution "/usr/bin/c++ -std=c++17 -O1 -o capability_header_gen" ||
        fail "the tool was not built with CXXFLAGS_FOR_BUILD alone: $(< "$work/distribution.log")"
    # Our sources changed: the build rebuilds the tool; the header stays.
    before=$(mtime "$(header distribution)" "$work/distribution/cap_mask_names")
    echo "// changed" >> "$src/generator/main.cpp"
    must_build distribution
    [ "$(ours distribution)/capability_names/capability_header_gen" -nt "$src/generator/main.cpp" ] || fail "the tool was not rebuilt"
    [ "$(mtime "$(header distribution)" "$work/distribution/cap_mask_names")" = "$before" ] ||
        fail "an unchanged header was rewritten, or the consumer rebuilt"
    # The builders choose their own generators: once is enough.
    [ "$generator" = Ninja ] && builders=(yocto buildroot buildroot-c) || builders=()
    for builder in "${builders[@]}"; do
        as_builder "$builder" cmake "$lib" || fail "$builder: $(< "$work/log")"
        bash "$here/check_consumer.sh" "$program" "$header" aarch64 || fail "$builder: wrong result"
        # Yocto's host tools have g++, but no c++.
        [ "$builder" != yocto ] || grep -q "generated by the capability_header_gen that $work/without-c++/g++ built" "$work/log" ||
            fail "yocto: not built by g++: $(< "$work/log")"
    done
    # A copy installed in Buildroot's sysroot is taken as it is, and nothing of ours is built.
    if [ "${#builders[@]}" != 0 ]; then
        sysroot=$work/buildroot-c/aarch64-buildroot-linux-gnu/sysroot
        mkdir -p "$sysroot/usr" && cp -R "$(installed_copy)/." "$sysroot/usr"
        PATH=$work/buildroot-c/bin:$PATH CXX=/bin/false must_configure sysroot -DCMAKE_TOOLCHAIN_FILE="$work/buildroot-c/toolchain.cmake" -DCONSUMER_INSTALLED=ON
        must_build sysroot
        [ ! -e "$work/sysroot/third_party" ] || fail "a copy installed in the sysroot was not taken"
        bash "$here/check_consumer.sh" "$work/sysroot/cap_mask_names" "$sysroot/usr/include/capability_header/capability_names.h" aarch64 ||
            fail "sysroot: wrong result"
    fi
    echo "ok: cross build with $generator, the tool built for this machine at configure time, also as Yocto and Buildroot do"

    # The emulator route, on a build machine without a C++ compiler on PATH.
    PATH=$(no_cxx_path) must_configure emulator -DCMAKE_TOOLCHAIN_FILE="$work/toolchain-cxx.cmake" "${emulator_args[@]}"
    must_build emulator
    check emulator aarch64
    program_for "$(ours emulator)/emulator/capability_header_gen" aarch64
    logged emulator "generated by the capability_header_gen that [^ ]*$cross-g++ built, run by \"$emulator\"" || fail "emulator: configure does not say which tool is used"
    library_flags "$(ours emulator)/emulator/build.log"
    # A C++ compiler for this machine as the target's, whose tool the emulator cannot run.
    PATH=$(no_cxx_path) must_refuse emulator-host-cxx "builds programs for $this_machine, which \"$emulator\" does not run. With no C++ compiler for the build machine, capability_header_gen is built with it and run by the emulator. Either set CXX_FOR_BUILD" \
        -DCMAKE_TOOLCHAIN_FILE="$work/toolchain-c.cmake" -DCMAKE_CXX_COMPILER=/usr/bin/c++ "${emulator_args[@]}"
    # A refused CXX_FOR_BUILD from the environment is not kept: the next configure takes the new one.
    CXX_FOR_BUILD=$cross-g++ must_refuse cross-cxx "CXX_FOR_BUILD ($cross-g++) builds programs that do not run on this build machine: the capability_header_gen it built $on_aarch64" \
        -DCMAKE_TOOLCHAIN_FILE="$work/toolchain-cxx.cmake"
    CXX_FOR_BUILD="g++ -DQ='a b'" must_configure cross-cxx -DCMAKE_TOOLCHAIN_FILE="$work/toolchain-cxx.cmake"
    must_build cross-cxx
    echo "ok: cross build with $generator, the tool run by qemu-aarch64 where no C++ compiler runs here"

    must_configure packaged -DCMAKE_TOOLCHAIN_FILE="$work/toolchain-cxx.cmake" -DCAPABILITY_HEADER_EXECUTABLE="$packaged" "${emulator_args[@]}"
    # A C-only toolchain, and the packaged tool set in the library's CMakeLists.txt before FetchContent.
    tar -czf "$work/src.tar.gz" -C "$(dirname "$src")" capability_header
    must_configure fetched -DCMAKE_TOOLCHAIN_FILE="$work/toolchain-c.cmake" -DCONSUMER_FETCH_URL="file://$work/src.tar.gz" \
        -DCONSUMER_FETCH_HASH="$(sha256sum < "$work/src.tar.gz" | cut -d' ' -f1)" \
        -DCONSUMER_PACKAGED_TOOL="$packaged"
    ! grep -q 'CMake Warning' "$work/fetched.log" || fail "the page's FetchContent lines warn: $(cat "$work/fetched.log")"
    for dir in packaged fetched; do
        must_build "$dir"
        check "$dir" aarch64
        logged "$dir" "generated by the packaged tool $packaged" || fail "$dir: the packaged tool is not the one used"
        if [ -e "$(ours "$dir")/capability_header" ] || [ -e "$(ours "$dir")/build_machine" ]; then fail "$dir: a tool was built"; fi
    done
    echo "ok: cross build with $generator, a packaged tool, also set by the library with a C-only toolchain"
    ;;
refusals)
    mkdir -p "$work/path"
    cp "$packaged" "$work/path/capability_header"
    cross_args=(-DCMAKE_SYSTEM_NAME=Linux)
    PATH=$(no_cxx_path) must_refuse none "no C++ compiler for the build machine found (CXX_FOR_BUILD, or c++, g++ or clang++ on PATH): capability_names.h is made by capability_header_gen, which it builds. Set CXX_FOR_BUILD to one" "${cross_args[@]}"
    must_refuse no-compiler "CXX_FOR_BUILD ($work/nothing) does not build a C++17 program" "${cross_args[@]}" -DCXX_FOR_BUILD="$work/nothing"
    # A full disk, said in another language, is not the compiler's fault: its -D values stay.
    full=$(full_compiler)
    LANG=de_DE.UTF-8 must_refuse full "capability_header_gen was not built: the build folder $work/full/third_party/capability_header/capability_names cannot take it: ld: final link failed: No space left on device" \
        "${cross_args[@]}" -DCXX_FOR_BUILD="$full" -DCXXFLAGS_FOR_BUILD=-O1
    [ "$(grep -cE "^(CXX_FOR_BUILD:[A-Z]*=$full|CXXFLAGS_FOR_BUILD:[A-Z]*=-O1)$" "$work/full/CMakeCache.txt")" = 2 ] ||
        fail "a full disk removed CXX_FOR_BUILD or its flags from the cache"
    must_refuse crashing "capability_names.h was not generated: CAPABILITY_HEADER_EXECUTABLE ($(crashing_tool)) crashed (signal SEGV)." \
        -DCAPABILITY_HEADER_EXECUTABLE="$(crashing_tool)"
    must_refuse hanging "capability_names.h was not generated: CAPABILITY_HEADER_EXECUTABLE ($(hanging_tool)) did not finish within 3 seconds, and was stopped." \
        -DCAPABILITY_HEADER_EXECUTABLE="$(hanging_tool)"
    logged hanging "capability_header: running CAPABILITY_HEADER_EXECUTABLE ($(hanging_tool))" || fail "configure does not say which tool it runs"
    # A header left beside the library's sources, which their #include would find first.
    cp "$golden" "$lib/src/capability_names.h"
    must_refuse stale "$lib/src/capability_names.h is found before the header that capability_header makes, by sources that include capability_names.h: it lies beside them, or in an include folder searched first. Remove it"
    rm "$lib/src/capability_names.h"
    # Or in an include folder of the library's.
    mkdir "$work/include" && cp "$golden" "$work/include/capability_names.h"
    must_refuse include "$work/include/capability_names.h is found before the header" -DCONSUMER_INCLUDE="$work/include"
    must_refuse relative 'CAPABILITY_HEADER_EXECUTABLE (path/nothing) must be the absolute path' "${cross_args[@]}" \
        -DCAPABILITY_HEADER_EXECUTABLE=path/nothing
    must_refuse missing "CAPABILITY_HEADER_EXECUTABLE ($work/nothing) does not exist." "${cross_args[@]}" \
        -DCAPABILITY_HEADER_EXECUTABLE="$work/nothing"
    PATH=$(no_cxx_path) must_refuse one-string 'Give the emulator and its arguments as a list' "${cross_args[@]}" \
        "-DCMAKE_CROSSCOMPILING_EMULATOR=${qemu[*]}"
    must_refuse foreign "CAPABILITY_HEADER_EXECUTABLE ($(aarch64_tool)) does not run on this build machine: it $on_aarch64. Build it with a compiler for the build machine." \
        "${cross_args[@]}" -DCAPABILITY_HEADER_EXECUTABLE="$(aarch64_tool)"
    must_refuse not-a-tool "capability_names.h was not generated: CAPABILITY_HEADER_EXECUTABLE (/bin/true) exited with status 0 but did not write a complete header" \
        -DCAPABILITY_HEADER_EXECUTABLE=/bin/true
    printf 'capability_header_add_to(no_such_target)\n' >> "$lib/CMakeLists.txt"
    must_refuse no-target 'capability_header_add_to: there is no target "no_such_target"; call it after'
    sed -i '$d' "$lib/CMakeLists.txt"
    echo "ok: configure refuses what cannot generate the header"

    # Through an emulator script that stands in for the tool, in the configure that a build runs
    # when our sources change: after a good run, a tool that fails fails the build with its message
    # and the old header goes too; so does one that exits 0 with half a header, and one that cannot
    # be started.
    emulator=$work/emulator
    printf '#!/bin/sh\nexec "$@"\n' > "$emulator" && chmod +x "$emulator"
    PATH=$(no_cxx_path) must_configure failing "${cross_args[@]}" -DCMAKE_CROSSCOMPILING_EMULATOR="$emulator"
    must_build failing
    fails_with() {  # emulator-script message: the build after the tool was rebuilt must fail so
        printf '#!/bin/sh\n%s\n' "$1" > "$emulator"
        touch "$src/generator/main.cpp"
        if PATH=$(no_cxx_path) build failing; then fail "the build succeeded with: $1"; fi
        logged failing "$2" || fail "not reported: $2: $(cat "$work/failing.log")"
        no_header "$(header failing)"
    }
    shown="$emulator $(ours failing)/emulator/capability_header_gen"
    fails_with "head -c 100 '$golden'; printf 'out of memory' >&2; exit 1" \
        "capability_names.h was not generated: $shown exited with status 1. out of memory"
    fails_with "head -n 20 '$golden'" "$shown exited with status 0 but did not write a complete header"
    chmod -x "$emulator"
    fails_with "exit 0" "$shown cannot be run: $emulator is not an executable file."

    # A packaged tool that starts failing: the next build configures again and stops, and no header is left.
    tool=$work/fake_tool
    printf '#!/bin/sh\ncat "%s"\n' "$golden" > "$tool" && chmod +x "$tool"
    must_configure packaged-failing -DCAPABILITY_HEADER_EXECUTABLE="$tool"
    must_build packaged-failing
    printf '#!/bin/sh\nprintf "out of memory" >&2\nexit 1\n' > "$tool"
    if build packaged-failing; then fail "the build succeeded with a failing packaged tool"; fi
    logged packaged-failing "capability_names.h was not generated: CAPABILITY_HEADER_EXECUTABLE ($tool) exited with status 1. out of memory" ||
        fail "the packaged tool's failure is not reported: $(cat "$work/packaged-failing.log")"
    no_header "$(header packaged-failing)"
    echo "ok: a failing tool fails the build and leaves no header"
    ;;
*) fail "unknown mode $mode" ;;
esac
