#!/bin/sh
# SPDX-FileCopyrightText: 2026 The capability_header authors
# SPDX-License-Identifier: MIT
#
# Makes capability_names.h for every build system that carries this project, and holds, once for
# all of them, what they check and what they say: whether a program runs on this build machine,
# the packaged tool's path, that a header is complete, which C++ compiler builds the tool.
#   sh capability_names.sh [-o HEADER] packaged NAME PATH
#       runs the packaged tool PATH, which the build calls NAME (CAPABILITY_HEADER_EXECUTABLE)
#   sh capability_names.sh [-o HEADER] compile CXX_FOR_BUILD [FLAGS...]
#       builds capability_header_gen with CXX_FOR_BUILD (when empty, the one `cxx` finds) and
#       FLAGS, and runs it
#   sh capability_names.sh [-o HEADER] make EXECUTABLE CXX_FOR_BUILD [FLAGS...]
#       for make's rules: packaged CAPABILITY_HEADER_EXECUTABLE when EXECUTABLE is not empty,
#       else compile
#   sh capability_names.sh [-o HEADER] run COMMAND...
#       runs a tool that the build made, or an emulator that runs it
#   sh capability_names.sh cxx [CXX]
#       prints the C++ compiler for the build machine: CXX when not empty, else c++, g++ or
#       clang++ on PATH
#   sh capability_names.sh probe CXX_FOR_BUILD [FLAGS...]
#       checks that the compiler builds a C++17 program that runs here, and prints the compiler
#   sh capability_names.sh machine PROGRAM
#       names the machine that the ELF program PROGRAM is for
#   sh capability_names.sh [-o HEADER] stale FOLDER...
#       refuses a capability_names.h in the folders of sources that include the header, other
#       than HEADER's: the compiler would take it before the one the build makes
#   sh capability_names.sh record EXECUTABLE SRCDIR
#       for automake's rules: checks the path of the packaged tool EXECUTABLE, if any, and
#       SRCDIR as stale does, and writes capability_names.tool, naming it, when that changes
# HEADER is capability_names.h in the current folder unless given. capability_header_gen and
# capability_names.stamp, which names the tool that made the header, go beside it. A tool that
# runs longer than CAPABILITY_HEADER_TIMEOUT seconds (60) is stopped. Exit status: 0 done, 1 the
# tool failed or does not run here, or anything else, 2 the compiler or its flags fail, 3 the
# compiler builds programs for another machine.
#
# Several makes may run this in one folder at once: sub-makes under -j, another folder's make
# asking for the header, two makes run by hand. So each writes every file under a name of its own
# and renames it into place: nothing runs a program being written, and no make removes or takes
# another's temporary file. The header is replaced only when its bytes change, so that a rebuilt
# tool recompiles nothing. A failed run leaves no header.
set -u
here=$(dirname "$0")
header=capability_names.h
if [ "${1:-}" = -o ]; then header=$2 && shift 2; fi
folder=$(dirname "$header")
tool=$folder/capability_header_gen.$$.tmp
output=$header.$$.tmp
stamp=$folder/capability_names.stamp.$$.tmp
trap 'rm -f "$tool" "$tool.cpp" "$output" "$stamp"' EXIT
trap 'exit 1' HUP INT TERM

# Says MESSAGE, with what the tool said, leaves no header and exits with STATUS.
fail() {  # status message
    printf '%s\n' "$2" >&2
    [ -z "${errors:-}" ] || printf '%s\n' "$errors" >&2
    [ -z "$header" ] || rm -f "$header"
    exit "$1"
}

# Prints the class, byte order and machine of the ELF program FILE, as three numbers, or fails
# when FILE is not one.
elf() {  # file
    # shellcheck disable=SC2046  # od prints the 20 bytes as words
    set -- $(od -An -tu1 -N20 "$1" 2> /dev/null)
    [ $# = 20 ] && [ "$1 $2 $3 $4" = "127 69 76 70" ] || return 1
    if [ "$6" = 2 ]; then echo "$5 $6 $((${19} * 256 + ${20}))"; else echo "$5 $6 $((${20} * 256 + ${19}))"; fi
}

# Names the machine of an ELF program, as elf prints it, in the words of GNU target names, with
# its word size and byte order: "aarch64 (64-bit, little-endian)".
describe() {  # "class byte-order machine"
    # shellcheck disable=SC2086  # the three numbers
    set -- $1
    case $3 in
    3) names="i386 i386" ;; 62) names="x32 x86_64" ;; 40) names="arm arm" ;; 183) names="aarch64 aarch64" ;;
    8) names="mips mips64" ;; 20) names="powerpc powerpc" ;; 21) names="powerpc64 powerpc64" ;;
    22) names="s390 s390x" ;; 243) names="riscv32 riscv64" ;; 258) names="loongarch32 loongarch64" ;;
    2 | 43) names="sparc sparc64" ;; 15) names="hppa hppa64" ;; 4) names="m68k m68k" ;; 42) names="sh4 sh4" ;;
    *) names="machine-$3 machine-$3" ;;
    esac
    # shellcheck disable=SC2086  # the two names
    set -- "$1" "$2" $names
    if [ "$1" = 2 ]; then printf '%s (64-bit' "$4"; else printf '%s (32-bit' "$3"; fi
    if [ "$2" = 2 ]; then echo ", big-endian)"; else echo ", little-endian)"; fi
}

# The tool runs in a few milliseconds, under an emulator too; one that hangs is stopped after
# this many seconds, by `timeout` where there is one.
bound=${CAPABILITY_HEADER_TIMEOUT:-60}
bounded() {  # command...
    if command -v timeout > /dev/null; then timeout "$bound" "$@"; else "$@"; fi
}

# Runs COMMAND with its output in $output, what it says in $errors and its exit status in
# $status. Returns 1, with $why saying so, when its program is for another machine than /bin/sh's,
# a program known to run here, and does not run here; otherwise 0.
start() {  # command...
    errors=""
    if ! own=$(elf "$1") || ! machine=$(elf /bin/sh) || [ "$own" = "$machine" ]; then
        errors=$(bounded "$@" 2>&1 > "$output")
        status=$?
        return 0
    fi
    # Another machine's program may still run here: a 32-bit one on a 64-bit kernel, or through an
    # emulator registered with binfmt_misc. A run decides, by bash: where the kernel cannot start
    # the program, sh would read it as a script, and bash says 126 instead.
    why="is a program for $(describe "$own"), and this build machine runs programs for $(describe "$machine")"
    command -v bash > /dev/null || return 1
    errors=$(bounded bash -c 'exec "$@"' capability_names.sh "$@" 2>&1 > "$output")
    status=$?
    [ "$status" != 126 ] && return 0
    errors=""
    return 1
}

# Runs COMMAND into $output. Returns 0 when it printed a complete header; otherwise 1 when it is a
# program for another machine, 2 when it failed here, with $why saying what went wrong.
run_tool() {  # command...
    case $1 in
    */*) [ -x "$1" ] || { why="cannot be run: $1 is not an executable file"; return 2; } ;;
    esac
    start "$@" || return 1
    case $status in
    0) ;;
    124) why="did not finish within $bound seconds, and was stopped"; return 2 ;;
    129 | 1[3-9]? | 2[0-4]?) why="crashed (signal $(kill -l "$status"))"; return 2 ;;
    *) why="exited with status $status"; return 2 ;;
    esac
    [ "$(tail -n 1 "$output")" = "/* END OF FILE */" ] && [ -z "$(tail -c 1 "$output")" ] && return 0
    why="exited with status 0 but did not write a complete header"
    return 2
}

# Saves $output as the header, which TOOL made, with the stamp that names it.
save() {  # tool
    [ -z "$errors" ] || printf '%s\n' "$errors" >&2
    if cmp -s "$output" "$header"; then rm -f "$output"; else mv -f "$output" "$header"; fi
    printf '%s\n' "$1" > "$stamp" && mv -f "$stamp" "$folder/capability_names.stamp"
}

# Prints CXX, or when it is empty the first of c++, g++ and clang++ on PATH.
find_cxx() {  # [cxx]
    if [ -n "${1:-}" ]; then echo "$1" && return 0; fi
    for cxx in c++ g++ clang++; do
        command -v "$cxx" && return 0
    done
    fail 2 "no C++ compiler for the build machine found (CXX_FOR_BUILD, or c++, g++ or clang++ on PATH): capability_names.h is made by capability_header_gen, which it builds. Set CXX_FOR_BUILD to one, or CAPABILITY_HEADER_EXECUTABLE to a capability_header built for this machine."
}

# Refuses PATH, a packaged tool that the build calls NAME, unless it is the absolute path of a
# file. Make cannot take a path with a space, which make's rules refuse too (SPACES "no").
check_path() {  # name path [spaces]
    said="$1 ($2)"
    case $2 in
    /*) ;;
    *) fail 1 "$said must be the absolute path of a capability_header built for the build machine." ;;
    esac
    case ${3:-}$2 in
    no*" "*) fail 1 "$said has a space in its path, which make cannot take; name the tool by a path without one." ;;
    esac
    [ -e "$2" ] || fail 1 "$said does not exist."
    [ ! -d "$2" ] || fail 1 "$said is a folder, not a capability_header built for the build machine."
}

packaged() {  # name path [spaces]
    check_path "$@"
    echo "capability_header: running $said"
    run_tool "$2"
    case $? in
    1) fail 1 "$said does not run on this build machine: it $why. Build it with a compiler for the build machine." ;;
    2) fail 1 "capability_names.h was not generated: $said $why." ;;
    esac
    save "$2"
}

compile() {  # cxx flags...
    cxx=$(find_cxx "${1:-}") || exit 2
    [ $# = 0 ] || shift
    echo "capability_header $(cat "$here/VERSION") from $here"
    echo "$cxx -std=c++17 $* -o capability_header_gen"
    # shellcheck disable=SC2086  # CXX_FOR_BUILD may carry arguments: ccache g++
    errors=$($cxx -std=c++17 "$@" "$here/generator/cap_table.cpp" "$here/generator/main.cpp" -o "$tool" 2>&1) ||
        not_built "$@"
    [ -z "$errors" ] || printf '%s\n' "$errors" >&2
    run_tool "$tool"
    case $? in
    1) fail 3 "CXX_FOR_BUILD ($cxx) builds programs that do not run on this build machine: the capability_header_gen it built $why. Set CXX_FOR_BUILD to a C++ compiler for this machine." ;;
    2) fail 1 "capability_names.h was not generated: capability_header_gen $why." ;;
    esac
    mv -f "$tool" "$folder/capability_header_gen"
    save capability_header_gen
}

# Says why capability_header_gen was not built, from $errors, the compiler's output: the build
# folder, when it cannot take the file; the compiler or its flags, when they do not build a C++17
# test program either; else what the compiler says first.
not_built() {  # flags...
    line=$(printf '%s\n' "$errors" | grep -E 'No space left|Disk quota' | sed 1q)
    if [ -z "$line" ] && ! (: > "$stamp") 2> /dev/null; then line="no file can be written there"; fi
    [ -z "$line" ] || fail 1 "capability_header_gen was not built: the build folder $(cd "$folder" && pwd) cannot take it: $line"
    (probe "$cxx" "$@") > /dev/null || exit
    fail 1 "CXX_FOR_BUILD ($cxx) builds a C++17 program, but not capability_header_gen: $(first_error)"
}

# The compiler's first error in $errors, or its first line.
first_error() {
    printf '%s\n' "$errors" | grep -i 'error' | sed 1q | grep . || printf '%s\n' "$errors" | sed 1q
}

probe() {  # cxx flags...
    cxx=$(find_cxx "${1:-}") || exit 2
    [ $# = 0 ] || shift
    printf '#if __cplusplus < 201703L\n#error C++17 is needed\n#endif\nint main() { return 0; }\n' > "$tool.cpp"
    # shellcheck disable=SC2086  # CXX_FOR_BUILD may carry arguments
    errors=$($cxx -std=c++17 "$@" "$tool.cpp" -o "$tool" 2>&1) ||
        fail 2 "CXX_FOR_BUILD ($cxx) does not build a C++17 program${*:+ with the flags \"$*\"}: $(first_error). Set CXX_FOR_BUILD to a C++17 compiler for this machine, and CPPFLAGS_FOR_BUILD, CXXFLAGS_FOR_BUILD and LDFLAGS_FOR_BUILD to flags it takes."
    start "$tool" ||
        fail 3 "CXX_FOR_BUILD ($cxx) builds programs that do not run on this build machine: they are programs for ${why#is a program for }. Set CXX_FOR_BUILD to a C++ compiler for this machine."
    [ "$status" = 0 ] || fail 3 "CXX_FOR_BUILD ($cxx) builds programs that do not run on this build machine: its test program exited with status $status."
    echo "$cxx"
}

# Refuses a capability_names.h in FOLDERS, other than the header's own folder.
stale() {  # folder...
    for dir in "$@"; do
        [ -e "$dir/capability_names.h" ] && [ "$(cd "$dir" && pwd -P)" != "$(cd "$folder" && pwd -P)" ] &&
            fail 1 "$dir/capability_names.h lies beside sources that include capability_names.h, and the compiler takes it before the one this build makes. Remove it (make clean does, where our Make rules made it): this build generates the header."
    done
    return 0
}

# Writes capability_names.tool, naming the packaged tool EXECUTABLE, when that changes, so that
# the rules make the header again with another tool; checks the path and SRCDIR first.
record() {  # executable srcdir
    [ -z "$1" ] || check_path CAPABILITY_HEADER_EXECUTABLE "$1" no
    header="" && stale "$2"
    printf '%s\n' "$1" > "$stamp"
    if cmp -s "$stamp" capability_names.tool; then rm -f "$stamp"; else mv -f "$stamp" capability_names.tool; fi
}

mkdir -p "$folder"
case ${1:-} in
packaged) packaged "$2" "$3" ;;
compile) shift && compile "$@" ;;
make) if [ -n "$2" ]; then packaged CAPABILITY_HEADER_EXECUTABLE "$2" no; else shift 2 && compile "$@"; fi ;;
run)
    shift
    run_tool "$@" || fail 1 "capability_names.h was not generated: $* $why."
    save "$*" ;;
cxx) header="" && find_cxx "${2:-}" ;;
probe) header="" && shift && probe "$@" ;;
machine) if own=$(elf "$2"); then describe "$own"; else exit 1; fi ;;
stale) header="" && shift && stale "$@" ;;
record) record "$2" "$3" ;;
*) echo "usage: capability_names.sh [-o HEADER] packaged|compile|make|run|cxx|probe|machine|stale|record ..." >&2 && exit 2 ;;
esac
