#!/bin/sh
# SPDX-FileCopyrightText: 2026 The capability_header authors
# SPDX-License-Identifier: MIT
#
# Makes capability_names.h for every build system that carries this project, and holds, once for
# all of them, what they check and what they say: whether a program runs on this build machine,
# the packaged tool's path, that a header is complete, which C++ compiler builds the tool, and
# that no other capability_names.h is found before the header.
#
#   sh capability_names.sh [OPTION...] ACTION ARGUMENT... [-- SOURCE...]
#     compile [NAME=VALUE...]
#         builds capability_header_gen with the C++ compiler CXX_FOR_BUILD (when empty: c++, g++ or
#         clang++ on PATH) and the flags CPPFLAGS_FOR_BUILD, CXXFLAGS_FOR_BUILD and
#         LDFLAGS_FOR_BUILD, and runs it. Each value is split into words as the shell splits
#         them, quotes and backslashes included, with no expansions. Values not given are empty.
#     packaged NAME PATH
#         runs the packaged tool PATH, which the build calls NAME (CAPABILITY_HEADER_EXECUTABLE)
#     installed CFLAGS
#         copies the capability_names.h of an installed copy, from the first -I folder of CFLAGS
#         (pkg-config's) that has one
#     make [NAME=VALUE...]
#         for make's rules: installed CAPABILITY_NAMES_CFLAGS when that is not empty, else packaged
#         CAPABILITY_HEADER_EXECUTABLE when that is not empty, else compile
#     run COMMAND...
#         runs a tool that the build made, or an emulator that runs it
#     stale
#         only checks the SOURCEs
#     probe [NAME=VALUE...]
#         checks that the compiler builds a C++17 program that runs here, and prints the compiler
#     machine PROGRAM
#         names the machine that the ELF program PROGRAM is for
#   -o HEADER   the header; capability_names.h in the current folder unless given
#   -t SECONDS  how long a tool may run; else CAPABILITY_HEADER_TIMEOUT, else 60
#   -T FOLDER   where capability_header_gen is built and kept, for every header of a package;
#               the header's folder unless given
#   -b FOLDER   the folder that relative SOURCEs are in; the current folder unless given
#   -c FILE     a compile database (compile_commands.json), whose sources compiled with the
#               header's folder on their include path are checked as SOURCEs are, and so are the
#               include folders searched before it
#   SOURCE      a source that includes the header, or its folder: a capability_names.h beside it,
#               which the compiler would find first, is refused, unless it is the header that this
#               build made
#
# Nothing is decided by dates. The header's record, capability_names.stamp beside it, holds what
# made it: the action, its arguments and the checksums of what it read (our sources and this
# script, or the packaged tool, or the installed header). While the header is there and they are
# the same, nothing is run, so every build may call this script: its cost is then one cksum.
# capability_header_gen keeps a record of its own, capability_header_gen.stamp, so that the
# headers of several folders share one compile.
#
# Several makes may run this in one folder at once: sub-makes under -j, another folder's make
# asking for the header, two makes run by hand. So each writes every file under a name of its own
# and renames it into place: nothing runs a program being written, and no make removes or takes
# another's temporary file. The header is replaced only when its bytes change, so that a rebuilt
# tool recompiles nothing. A failed run leaves no header.
#
# Exit status: 0 done, 1 the tool failed or does not run here, or anything else, 2 the compiler or
# its flags fail, 3 the compiler builds programs for another machine, 4 no compiler was found.
set -uf
case $0 in */*) here=${0%/*} ;; *) here=. ;; esac
# The copy's folder without "..", so that the checksums' names and what the script says are the
# same from every folder that reaches it.
case /$here/ in */../* | */./*) here=$(cd "$here" && pwd) ;; esac
header=capability_names.h tools="" base=. database=""
bound=${CAPABILITY_HEADER_TIMEOUT:-60}
nl='
'
while :; do
    case ${1:-} in
    -o) header=$2 ;;
    -t) bound=$2 ;;
    -T) tools=$2 ;;
    -b) base=$2 ;;
    -c) database=$2 ;;
    *) break ;;
    esac
    shift 2
done
case $header in */*) folder=${header%/*} ;; *) folder=. ;; esac
tools=${tools:-$folder}
record=$folder/capability_names.stamp tool_record=$tools/capability_header_gen.stamp
tool=$tools/capability_header_gen.$$.tmp output=$header.$$.tmp said=$header.$$.err.tmp
trap 'cleanup' EXIT
trap 'exit 130' INT
trap 'exit 143' HUP TERM

cleanup() {
    for file in "$tool" "$tool.cpp" "$output" "$said"; do
        [ ! -e "$file" ] || rm -f "$file"
    done
}

# Says MESSAGE, with what the tool said, leaves no header and exits with STATUS.
fail() {  # status message
    printf '%s\n' "$2" >&2
    [ -z "${errors:-}" ] || printf '%s\n' "$errors" >&2
    if [ -n "$header" ] && [ -e "$header" ]; then rm -f "$header" "$record"; fi
    exit "$1"
}

case $bound in
'' | *[!0-9]* | 0 | 00* | ???????*) fail 1 "CAPABILITY_HEADER_TIMEOUT ($bound) must be a positive whole number of seconds, at most 999999." ;;
esac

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

# Returns 0, with $why saying so, when FILE is an ELF program for another machine than /bin/sh's,
# a program known to run here. One cmp tells: bytes 1 to 4 of an ELF file are its magic, 5 and 6
# its class and byte order, 19 and 20 its machine.
foreign() {  # file
    other=false
    while read -r position _; do
        case $position in
        [1-4]) return 1 ;;
        5 | 6 | 19 | 20) other=true ;;
        esac
    done << EOF
$(cmp -l -n 20 "$1" /bin/sh 2> /dev/null)
EOF
    $other && own=$(elf "$1") && machine=$(elf /bin/sh) || return 1
    why="is a program for $(describe "$own"), and this build machine runs programs for $(describe "$machine")"
}

# Runs COMMAND with no input, its output in $output and what it says in $errors, stopped after
# $bound seconds (by GNU timeout, which --foreground leaves in the build's process group, so that
# Ctrl-C reaches the tool) and when it writes more than 1 MiB, which no header needs. Sets $status.
limited() {  # command...
    exec 9>&2 2> /dev/null
    (capped "$@" < /dev/null > "$output" 2> "$said")
    status=$?
    exec 2>&9 9>&-
    errors=""
    if [ -s "$said" ]; then errors=$(head -c 4096 "$said"); fi
}
# Runs COMMAND in place of this shell, with no core file and no file written beyond 1 MiB: past
# that, the kernel stops it with SIGXFSZ.
capped() {  # command...
    # shellcheck disable=SC2039,SC3045  # dash, bash and BusyBox take -c
    ulimit -c 0
    ulimit -f 2048
    exec "$@"
}
bounded() {  # command...
    if ! command -v timeout > /dev/null; then limited "$@" && return; fi
    limited timeout --foreground -k 5 "$bound" "$@"
    # BusyBox's timeout has no --foreground, and leaves the tool in the build's process group.
    case $status:$errors in 1:*foreground*) limited timeout -k 5 "$bound" "$@" ;; esac
}

# Runs COMMAND into $output, and sets $status. Returns 1, with $why saying so, when its program is
# for another machine than /bin/sh's and does not run here; otherwise 0.
start() {  # command...
    if ! foreign "$1"; then
        bounded "$@"
        return 0
    fi
    # Another machine's program may still run here: a 32-bit one on a 64-bit kernel, or through an
    # emulator registered with binfmt_misc. A run decides, by bash: where the kernel cannot start
    # the program, sh would read it as a script, and bash says 126 instead.
    command -v bash > /dev/null || return 1
    bounded bash -c 'exec "$@"' capability_names.sh "$@"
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
    judge || return
    [ "$(tail -c 18 "$output")" = "/* END OF FILE */" ] && return 0
    why="exited with status 0 but did not write a complete header"
    return 2
}

# Runs PROGRAM, the capability_header_gen that this script built, into $output, as run_tool does,
# with what it says shown as it comes: a program of ours, which needs no time bound, is for another
# machine only when it cannot run, which the shell says with 126, and exits 0 only after it wrote
# the whole header.
run_own() {  # program
    (capped "$1") < /dev/null > "$output"
    status=$? errors=""
    [ "$status" != 126 ] || ! foreign "$1" || return 1
    judge
}

# Says, from $status, whether a tool succeeded, as run_tool does.
judge() {
    case $status in
    0) ;;
    124) why="did not finish within $bound seconds, and was stopped"; return 2 ;;
    *)
        roomy "$folder" || fail 1 "capability_names.h was not generated: the build folder $(cd "$folder" && pwd) cannot take it."
        signal=""
        [ "$status" -le 128 ] || signal=$( (kill -l "$status") 2> /dev/null)
        case $signal in
        XFSZ) why="wrote more than 1 MiB, which no header is, and was stopped" ;;
        INT | TERM | HUP) exit "$status" ;;
        [A-Z]*) why="crashed (signal $signal)" ;;
        *) why="exited with status $status" ;;
        esac
        return 2 ;;
    esac
}

# The record of what makes the header: KIND with the checksums of FILES, one cksum for all, in
# $current; $made says whether the header is there with that record.
measure() {  # kind file...
    kind=$1
    shift
    current="$kind$nl$(cksum "$@" 2> /dev/null)" || current=missing
    recorded "$header" "$record" && made=true || made=false
}

# Returns 0 when FILE is there and its RECORD holds $current.
recorded() {  # file record
    held=""
    if [ -e "$1" ] && [ -e "$2" ]; then
        while IFS= read -r line; do held="$held$nl$line"; done < "$2"
    fi
    [ "$held" = "$nl$current" ]
}

# Saves $output as the header, and its record.
save() {
    [ -z "$errors" ] || printf '%s\n' "$errors" >&2
    if [ -e "$header" ] && cmp -s "$output" "$header"; then rm -f "$output"; else mv -f "$output" "$header"; fi
    printf '%s\n' "$current" > "$record"
}

# Sets $quoted to WORD quoted for eval.
quote() {  # word
    rest=$1 quoted="'"
    while :; do
        case $rest in
        *\'*) quoted="$quoted${rest%%\'*}'\\''" && rest=${rest#*\'} ;;
        *) break ;;
        esac
    done
    quoted="$quoted$rest'"
}

# Sets $words to the words of VALUE, given as NAME, each quoted for eval: split as the shell splits
# them, quotes and backslashes too, with no expansions; a quote without its pair is refused.
split_words() {  # name value
    words=""
    case $2 in
    *[\'\"\\]*)
        list=$(printf '%s\n' "$2" | LC_ALL=C xargs printf '%s\n' 2> /dev/null) ||
            fail 1 "$1 ($2) has a quote without its pair; quote a path that holds one, as in \"/opt/it's/g++\"."
        IFS=$nl ;;
    *) list=$2 ;;
    esac
    for word in $list; do
        quote "$word"
        words="$words $quoted"
    done
    unset IFS
}

# Sets $cxx to CXX_FOR_BUILD, or when it is empty the first of c++, g++ and clang++ on PATH,
# $command to it and $flags to the _FOR_BUILD flags, each quoted for eval, and $shown to them as
# they were given.
compiler() {
    cxx=$CXX_FOR_BUILD
    if [ -z "$cxx" ]; then
        for cxx in c++ g++ clang++ ""; do
            [ -z "$cxx" ] || ! cxx=$(command -v "$cxx") || break
        done
        [ -n "$cxx" ] || fail 4 "no C++ compiler for the build machine found (CXX_FOR_BUILD, or c++, g++ or clang++ on PATH): capability_names.h is made by capability_header_gen, which it builds. Set CXX_FOR_BUILD to one, or CAPABILITY_HEADER_EXECUTABLE to a capability_header built for this machine."
    fi
    split_words CXX_FOR_BUILD "$cxx"
    command=$words
    split_words CPPFLAGS_FOR_BUILD "$CPPFLAGS_FOR_BUILD"
    flags=$words
    split_words CXXFLAGS_FOR_BUILD "$CXXFLAGS_FOR_BUILD"
    flags="$flags$words"
    split_words LDFLAGS_FOR_BUILD "$LDFLAGS_FOR_BUILD"
    flags="$flags$words"
    shown_flags=""
    for value in "$CPPFLAGS_FOR_BUILD" "$CXXFLAGS_FOR_BUILD" "$LDFLAGS_FOR_BUILD"; do
        [ -z "$value" ] || shown_flags="${shown_flags:+$shown_flags }$value"
    done
    shown="$cxx -std=c++17${shown_flags:+ $shown_flags}"
}

# Refuses PATH, a packaged tool that the build calls NAME, unless it is the absolute path of a
# file.
check_path() {  # name path
    what="$1 ($2)"
    case $2 in
    /*) ;;
    *) fail 1 "$what must be the absolute path of a capability_header built for the build machine." ;;
    esac
    [ -e "$2" ] || fail 1 "$what does not exist."
    [ ! -d "$2" ] || fail 1 "$what is a folder, not a capability_header built for the build machine."
}

packaged() {  # name path
    check_path "$@"
    measure "packaged $2" "$2"
    ! $made || return 0
    echo "capability_header: running $what"
    run_tool "$2"
    case $? in
    1) fail 1 "$what does not run on this build machine: it $why. Build it with a compiler for the build machine." ;;
    2) fail 1 "capability_names.h was not generated: $what $why." ;;
    esac
    save
}

installed() {  # cflags
    cflags=$1 flag=""
    split_words CAPABILITY_NAMES_CFLAGS "$cflags"
    eval "set -- $words"
    for flag in "$@"; do
        case $flag in -I?*) [ ! -f "${flag#-I}/capability_names.h" ] || break ;; esac
        flag=""
    done
    [ -n "$flag" ] || fail 1 "CAPABILITY_NAMES_CFLAGS ($cflags) names no folder with capability_names.h: pkg-config found an installed copy of capability_header that is not whole. Reinstall it, or empty CAPABILITY_NAMES_CFLAGS to build the header here."
    found=${flag#-I}/capability_names.h
    measure "installed $found" "$found"
    ! $made || return 0
    errors=""
    [ "$(tail -c 18 "$found")" = "/* END OF FILE */" ] || fail 1 "$found, the header of an installed copy of capability_header, is not complete. Reinstall it."
    cp "$found" "$output" || fail 1 "capability_names.h was not copied from $found."
    save
}

# Builds capability_header_gen in the tools folder, unless the one there was built by the same
# compiler, flags and sources, and runs it.
compile() {
    compiler
    source=$here/generator/main.cpp
    set -- "$here"/generator/cap_table.h "$here"/generator/slot_index.h "$here"/generator/header_writer.h
    measure "compile $command|$flags" "$source" "$@" "$here/capability_names.sh"
    ! $made || return 0
    if ! recorded "$tools/capability_header_gen" "$tool_record"; then
        read -r version < "$here/VERSION"
        echo "capability_header $version from $here: $shown -o capability_header_gen"
        # The tool needs nothing of the compiler's own libraries: linked statically, it is linked
        # faster, and runs where they are not on the loader's path. Where the compiler has no
        # static libraries, it is linked as usual.
        build "-static-libstdc++ -static-libgcc" || build "" || not_built
        [ -z "$errors" ] || printf '%s\n' "$errors" >&2
    fi
    run_own "${built:-$tools/capability_header_gen}"
    case $? in
    1) fail 3 "CXX_FOR_BUILD ($cxx) builds programs that do not run on this build machine: the capability_header_gen it built $why. Set CXX_FOR_BUILD to a C++ compiler for this machine." ;;
    2) fail 1 "capability_names.h was not generated: capability_header_gen $why." ;;
    esac
    if [ -n "${built:-}" ]; then
        mv -f "$tool" "$tools/capability_header_gen"
        printf '%s\n' "$current" > "$tool_record"
    fi
    save
}

# Compiles $source into $tool with the compiler and flags, and LINK; its words in $errors, in
# English whatever the locale, since they are read.
build() {  # link
    errors=$(eval "LC_ALL=C $command -std=c++17 $flags $1 \"\$source\" -o \"\$tool\"" 2>&1) && built=$tool
}

# Says why capability_header_gen was not built, from $errors, the compiler's output: a folder
# that cannot take its files, the build folder or the temporary folder; the compiler or its flags,
# when they do not build a C++17 test program either; else what the compiler says first.
not_built() {
    full "capability_header_gen was not built"
    (probe) > /dev/null || exit
    fail 1 "CXX_FOR_BUILD ($cxx) builds a C++17 program, but not capability_header_gen: $(first_error)"
}

# Fails with WHAT when $errors say that a folder is full or read-only, naming it, or when the
# tools folder takes no more than an empty file: a full disk still takes one.
full() {  # what
    line=$(printf '%s\n' "$errors" | grep -E 'No space left|Disk quota|Read-only file system' | sed 1q)
    temporary=${TMPDIR:-/tmp}
    case $line in
    *"${temporary%/}/"*) fail 1 "$1: the temporary folder $temporary (TMPDIR) cannot take the compiler's files: $line" ;;
    esac
    roomy "$tools" || line="it takes no more files"
    [ -z "$line" ] || fail 1 "$1: the build folder $(cd "$tools" && pwd) cannot take it: $line"
}

# Returns 1 when FOLDER cannot take a few kilobytes, as much as a header, in a file of ours.
roomy() {  # folder
    if [ "$1" = "$folder" ]; then file=$said; else file=$tool; fi
    printf '%4096s' '' 2> /dev/null > "$file"
}

# The compiler's first error in $errors, or its first line.
first_error() {
    printf '%s\n' "$errors" | grep -i 'error' | sed 1q | grep . || printf '%s\n' "$errors" | sed 1q
}

probe() {
    printf '#if __cplusplus < 201703L\n#error C++17 is needed\n#endif\nint main() { return 0; }\n' > "$tool.cpp" ||
        fail 1 "the build folder $(cd "$tools" && pwd) cannot take a file."
    source=$tool.cpp
    if ! build ""; then
        full "CXX_FOR_BUILD ($cxx) was not checked"
        fail 2 "CXX_FOR_BUILD ($cxx) does not build a C++17 program${shown_flags:+ with the flags \"$shown_flags\"}: $(first_error). Set CXX_FOR_BUILD to a C++17 compiler for this machine, and CPPFLAGS_FOR_BUILD, CXXFLAGS_FOR_BUILD and LDFLAGS_FOR_BUILD to flags it takes."
    fi
    start "$tool" ||
        fail 3 "CXX_FOR_BUILD ($cxx) builds programs that do not run on this build machine: they are programs for ${why#is a program for }. Set CXX_FOR_BUILD to a C++ compiler for this machine."
    [ "$status" = 0 ] || fail 3 "CXX_FOR_BUILD ($cxx) builds programs that do not run on this build machine: its test program exited with status $status."
    echo "$cxx"
}

# Refuses a capability_names.h beside SOURCE, or in it when it is a folder, other than the header
# this build made.
stale() {  # source
    case $1 in /*) dir=$1 ;; *) dir=${base%/}/$1 && dir=${dir#./} && dir=${dir%/.} ;; esac
    if [ ! -d "$dir" ]; then
        case $dir in */*) dir=${dir%/*} ;; *) dir=. ;; esac
    fi
    [ -e "$dir/capability_names.h" ] || return 0
    if [ -e "$record" ] && [ "$(cd "$dir" && pwd -P)" = "$(cd "$folder" && pwd -P)" ]; then return 0; fi
    case /$dir/ in */../*) dir=$(cd "$dir" && pwd) ;; esac
    header=""
    fail 1 "$dir/capability_names.h is found before the header that capability_header makes, by sources that include capability_names.h: it lies beside them, or in an include folder searched first. Remove it (make clean does, where our Make rules made it): the build makes the header."
}

# The folders of the sources in the compile database that have the header's folder on their
# include path, and the include folders searched before it, one a line.
database_folders() {
    [ -f "$database" ] || return 0
    awk -v ours="-I$folder" '
        function value(line) { sub(/^[^:]*: *"/, "", line); sub(/",?[ \t\r]*$/, "", line); gsub(/\\"/, "", line); return line }
        /^ *"directory":/ { directory = value($0) }
        /^ *"command":/ { command = value($0) }
        /^ *"file":/ { file = value($0) }
        /^ *}/ {
            n = split(command, word, " "); before = ""
            for (i = 1; i <= n; i++) {
                if (word[i] == ours) {
                    sub(/\/[^\/]*$/, "", file); print (file ~ /^\// ? "" : directory "/") file
                    print before; break
                }
                if (word[i] ~ /^-I./) before = before (before == "" ? "" : "\n") (word[i] ~ /^-I\// ? "" : directory "/") substr(word[i], 3)
            }
        }' "$database" | sort -u
}

# The arguments before --, quoted for eval; the SOURCEs after it are checked first, whatever the
# action, and so are the compile database's.
arguments=""
while [ $# -gt 0 ] && [ "$1" != -- ]; do
    quote "$1"
    arguments="$arguments $quoted"
    shift
done
[ $# = 0 ] || shift
if [ -n "$database" ]; then
    folders=$(database_folders)
    IFS=$nl
    # shellcheck disable=SC2086  # one folder a line
    set -- "$@" $folders
    unset IFS
fi
for source in "$@"; do stale "$source"; done
eval "set -- $arguments"
# The values that compile, probe and make take by name; the environment's are not read.
CXX_FOR_BUILD="" CPPFLAGS_FOR_BUILD="" CXXFLAGS_FOR_BUILD="" LDFLAGS_FOR_BUILD="" CAPABILITY_NAMES_CFLAGS=""
CAPABILITY_HEADER_EXECUTABLE=""
case ${1:-} in
compile | probe | make)
    for argument in "$@"; do
        case $argument in
        CXX_FOR_BUILD=* | CPPFLAGS_FOR_BUILD=* | CXXFLAGS_FOR_BUILD=* | LDFLAGS_FOR_BUILD=* | \
        CAPABILITY_NAMES_CFLAGS=* | CAPABILITY_HEADER_EXECUTABLE=*) quote "${argument#*=}" && eval "${argument%%=*}=$quoted" ;;
        "$1") ;;
        *) echo "capability_names.sh: $1 takes NAME=VALUE, not $argument" >&2 && exit 2 ;;
        esac
    done ;;
esac
case ${1:-} in
stale | machine) ;;
*) if [ ! -d "$folder" ] || [ ! -d "$tools" ]; then mkdir -p "$folder" "$tools"; fi ;;
esac
case ${1:-} in
packaged) packaged "$2" "$3" ;;
installed) installed "$2" ;;
compile) compile ;;
make)
    if [ -n "$CAPABILITY_NAMES_CFLAGS" ]; then installed "$CAPABILITY_NAMES_CFLAGS"
    elif [ -n "$CAPABILITY_HEADER_EXECUTABLE" ]; then packaged CAPABILITY_HEADER_EXECUTABLE "$CAPABILITY_HEADER_EXECUTABLE"
    else compile; fi ;;
run)
    shift
    case $# in 0) exit 2 ;; esac
    program=""
    eval "program=\${$#}"
    measure "run $*" "$program"
    if $made; then
        # The record is the build step's output, which says that the header is this tool's.
        printf '%s\n' "$current" > "$record"
    else
        run_tool "$@" || fail 1 "capability_names.h was not generated: $* $why."
        save
    fi ;;
stale) ;;
probe) compiler && header="" && probe ;;
machine) if own=$(elf "$2"); then describe "$own"; else exit 1; fi ;;
*) echo "usage: capability_names.sh [-o HEADER] [-t SECONDS] [-T FOLDER] [-b FOLDER] [-c FILE] compile|packaged|installed|make|run|stale|probe|machine ... [-- SOURCE...]" >&2 && exit 2 ;;
esac
