#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The capability_header authors
# SPDX-License-Identifier: MIT
#
# Makes the release archive capability_header-VERSION.tar.gz in the current folder and prints its
# SHA256, the hash that FetchContent's URL_HASH and a Meson wrap's source_hash name. The archive
# holds a commit's tracked files under capability_header-VERSION/, which every build system's
# route takes: CMake's FetchContent, a Meson wrap-file, tools/vendor.sh.
#
# One version has one archive. A version is released by the commit that first dates its changelog
# section, "## VERSION (YYYY-MM-DD)"; its archive is that commit's, whichever commit is asked for,
# and a commit whose files differ from it is refused: a change after a release moves VERSION on.
# The archive is the same bytes each time and for everyone: git archive writes the files in a
# fixed order, owned by root, dated with the commit and with modes from the commit alone, whatever
# the maintainer's git settings; gzip -n leaves out its own name and time; the file is readable by
# all, whatever the umask.
#
# Usage: tools/release.sh [--unreleased] [COMMIT]    (default HEAD)
#   --unreleased   archive a version that is not released yet, for tests, under the name
#                  capability_header-VERSION-unreleased.tar.gz, never to be published
set -euo pipefail
unreleased=false
if [ "${1:-}" = --unreleased ]; then unreleased=true && shift; fi
commit=$(git -C "$(dirname "$0")/.." rev-parse --verify "${1:-HEAD}^{commit}")
repo=$(cd "$(dirname "$0")/.." && pwd)
git() { command git -C "$repo" -c core.autocrlf=false -c core.eol=lf -c core.attributesFile=/dev/null -c tar.umask=0002 "$@"; }
version=$(git show "$commit:VERSION")
name=capability_header-$version

# The commit that released VERSION: the first to carry its dated section.
released=$(git log --format=%H --reverse -E -G "^## ${version//./\\.} \\([0-9]{4}-[0-9]{2}-[0-9]{2}\\)$" "$commit" -- CHANGELOG.md)
released=${released%%$'\n'*}
if $unreleased; then
    [ -z "$released" ] || { echo "release: $version is released (commit $released); make its archive without --unreleased" >&2; exit 1; }
    file=$name-unreleased.tar.gz
else
    if [ -z "$released" ]; then
        echo "release: CHANGELOG.md of $commit has no dated section \"## $version (YYYY-MM-DD)\": $version is not released" >&2
        exit 1
    fi
    if [ "$(git rev-parse "$commit^{tree}")" != "$(git rev-parse "$released^{tree}")" ]; then
        echo "release: $version was released from commit $released, and the files of $commit differ from it; its archive would not be $version's. Move VERSION on to the next version for these changes." >&2
        exit 1
    fi
    commit=$released file=$name.tar.gz
fi
git archive --format=tar --prefix="$name/" "$commit" | gzip -n -9 > "$file.part"
chmod 0644 "$file.part"
mv "$file.part" "$file"
echo "$file"
echo "SHA256 $(sha256sum < "$file" | cut -d' ' -f1)"
