#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The capability_header authors
# SPDX-License-Identifier: MIT
#
# Makes the release archive of HEAD twice, which must give the same bytes and print their SHA256,
# and builds the tests' library from it as the pages say: FetchContent with its URL_HASH, a Meson
# wrap-file with its source_hash, and tools/vendor.sh run from the unpacked archive for Make and
# autotools. It archives HEAD, so it tests what is committed.
# Usage: release_test.sh
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
require git meson ninja autoreconf
git -C "$repo" rev-parse HEAD > /dev/null 2>&1 || skip "not a git checkout"
cd "$work"
run bash "$repo/tools/release.sh" && mv capability_header-*.tar.gz first.tar.gz
run bash "$repo/tools/release.sh"
name=$(sed -n 1p "$work/log") && name=${name%.tar.gz} hash=$(sed -n 's/^SHA256 //p' "$work/log")
cmp -s first.tar.gz "$name.tar.gz" || fail "two runs made different archives"
[ "$hash" = "$(sha256sum < "$name.tar.gz" | cut -d' ' -f1)" ] || fail "the SHA256 printed is not the archive's"
tar -xzf "$name.tar.gz"

# The library laid out by the archive's vendor.sh, or with the wrap-file and the archive in
# Meson's package cache.
repo=$work/$name library make make
repo=$work/$name library autotools autotools
library cmake cmake
library meson meson && rm -rf meson/subprojects/capability_header && mkdir meson/subprojects/packagecache
cp "$name.tar.gz" meson/subprojects/packagecache
snippet docs/meson.md wrap-file | sed "s/^source_hash = .*/source_hash = $hash/" > meson/subprojects/capability_header.wrap
run make -C make -j2
(cd autotools && run autoreconf -i && run ./configure && run make -j2)
run cmake -S cmake -B cmake/build -DCONSUMER_FETCH_URL="file://$work/$name.tar.gz" -DCONSUMER_FETCH_HASH="$hash"
run cmake --build cmake/build
run meson setup meson/build meson
run meson compile -C meson/build
for header in make/lib autotools/src cmake/build/_deps/capability_header-build/capability_names "meson/build/subprojects/$name"; do
    golden_header "$header/capability_names.h" "from the archive, $header"
done
echo "ok: $name.tar.gz, SHA256 $hash, builds the library by every route"
