#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The capability_header authors
# SPDX-License-Identifier: MIT
#
# The newest release's archive is the same bytes from its commit whatever the maintainer's git
# settings and umask, mode 0644, and a later commit with other files is refused. The archive of
# HEAD builds the tests' library as the pages say (FetchContent with its URL_HASH, a Meson wrap-file
# with its source_hash, vendor.sh for Make and autotools), each header checked against its own.
# Usage: release_test.sh
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
require git meson ninja autoreconf
git -C "$repo" rev-parse HEAD > /dev/null 2>&1 || skip "not a git checkout"
release() { bash "$repo/tools/release.sh" "$@" > "$work/log" 2>&1; }
cd "$work"

version=$(git -C "$repo" show HEAD:CHANGELOG.md | sed -n 's/^## \([0-9.]*\) ([0-9-]\{10\})$/\1/p' | sed -n 1p)
released=$(git -C "$repo" log --format=%H --reverse -E -G "^## ${version//./\\.} \\(" -- CHANGELOG.md | sed -n 1p)
if [ -n "$released" ]; then
    release "$released" || fail "the release of $released: $(< "$work/log")"
    name=$(sed -n 1p "$work/log") && mv "$name" first.tar.gz
    printf '[core]\n\tautocrlf = true\n[tar]\n\tumask = user\n' > "$work/gitconfig"
    (umask 077 && GIT_CONFIG_GLOBAL=$work/gitconfig release "$released") || fail "the release with other settings: $(< "$work/log")"
    cmp -s first.tar.gz "$name" || fail "two runs, or two maintainers' settings, made different archives of $released"
    [ "$(stat -c %a "$name")" = 644 ] || fail "the archive is not readable by all: $(stat -c %a "$name")"
    [ "$(grep '^SHA256 ' "$work/log")" = "SHA256 $(sha256sum < "$name" | cut -d' ' -f1)" ] || fail "the SHA256 printed is not the archive's"
    later=$(git -C "$repo" rev-list --reverse --ancestry-path "$released..HEAD" | sed -n 1p)
    if [ -n "$later" ] && release "$later"; then fail "the release command made an archive of $later, which changed the files of $released"; fi
fi

release || release --unreleased || fail "no archive of HEAD: $(< "$work/log")"
name=$(sed -n 1p "$work/log") hash=$(sed -n 's/^SHA256 //p' "$work/log")
tar -xzf "$name"
dir=capability_header-$(git -C "$repo" show HEAD:VERSION)

# The library laid out by the archive's vendor.sh, or with the wrap-file and the archive in
# Meson's package cache.
repo=$work/$dir library make make
repo=$work/$dir library autotools autotools
library cmake cmake
library meson meson && rm -rf meson/subprojects/capability_header && mkdir meson/subprojects/packagecache
cp "$name" meson/subprojects/packagecache
snippet docs/meson.md wrap-file | sed "s/^source_hash = .*/source_hash = $hash/; s/^source_filename = .*/source_filename = $name/; s/^directory = .*/directory = $dir/" \
    > meson/subprojects/capability_header.wrap
# What the builds leave in the trees is what the pages' .gitignore lines keep out of git.
snippet docs/make.md gitignore > make/lib/.gitignore
snippet docs/meson.md gitignore > meson/.gitignore
for tree in make/lib meson; do git -C "$tree" init -q && git -C "$tree" add -A; done
run make -C make -j2
(cd autotools && run autoreconf -i && run ./configure && run make -j2)
run cmake -S cmake -B cmake/build -DCONSUMER_FETCH_URL="file://$work/$name" -DCONSUMER_FETCH_HASH="$hash"
run cmake --build cmake/build
run meson setup meson/build meson
run meson compile -C meson/build
golden=$work/$dir/tests/golden/capability_names.golden
for header in make/lib autotools/src cmake/build/_deps/capability_header-build/capability_names "meson/build/subprojects/$dir"; do
    golden_header "$header/capability_names.h" "from the archive, $header"
done
for tree in make/lib meson; do
    left=$(git -C "$tree" status --porcelain --untracked-files=all | grep '^?? .*capability' | grep -v ' build/' || true)
    [ -z "$left" ] || fail "the build left in $tree what its page's .gitignore lines do not name: $left"
done
echo "ok: $name, SHA256 $hash, builds the library by every route"
