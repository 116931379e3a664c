#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The capability_header authors
# SPDX-License-Identifier: MIT
#
# Makes the release archive capability_header-VERSION.tar.gz of a commit in the current folder and
# prints its SHA256, the hash that FetchContent's URL_HASH and a Meson wrap's source_hash name.
# The archive holds the commit's tracked files under capability_header-VERSION/, which every
# build system's route takes: CMake's FetchContent, a Meson wrap-file, tools/vendor.sh. It is the
# same bytes each time: git archive writes the files in a fixed order, owned by root and dated
# with the commit, and gzip -n leaves out its own name and time. A version whose changelog
# section has no date is not released.
# Usage: tools/release.sh [COMMIT]    (default HEAD)
set -euo pipefail
commit=${1:-HEAD}
repo=$(cd "$(dirname "$0")/.." && pwd)
version=$(git -C "$repo" show "$commit:VERSION")
if ! git -C "$repo" show "$commit:CHANGELOG.md" | grep -qE "^## $version \([0-9]{4}-[0-9]{2}-[0-9]{2}\)$"; then
    echo "release: CHANGELOG.md of $commit has no dated section \"## $version (YYYY-MM-DD)\"" >&2
    exit 1
fi
name=capability_header-$version
git -C "$repo" archive --format=tar --prefix="$name/" "$commit" | gzip -n -9 > "$name.tar.gz.part"
mv "$name.tar.gz.part" "$name.tar.gz"
echo "$name.tar.gz"
echo "SHA256 $(sha256sum < "$name.tar.gz" | cut -d' ' -f1)"
