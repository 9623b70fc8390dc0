#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 Norvane
#
# SPDX-License-Identifier: MIT

# Builds the Debian packages a second time, from a copy of the tree in another directory, at
# another time, in another time zone, locale (C.UTF-8, French messages) and umask, and without
# the build-time tests, then compares every package with the first build's byte for byte:
#   tests/package/reproducible.sh FIRST_DEBS_DIR WORK_DIR
# Where they differ, diffoscope (where it is installed) says how, else a listing of the members
# that differ. Exit 77 (skipped) where the first build is missing.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
first="$1" work="$2"

shopt -s nullglob
first_debs=("$first"/*.deb)
if [ ${#first_debs[@]} -eq 0 ]; then
    echo "SKIP: no packages in $first (the package build was skipped or failed)"
    exit 77
fi

rm -rf "$work"
mkdir -p "$work"
# A longer, different path: the build directory must leave no trace in the packages.
second="$work/second/build-path-of-another-length"
start=$SECONDS
if ! (umask 0002 && TZ=Etc/GMT-14 LC_ALL=C.UTF-8 LANGUAGE=fr \
    DEB_BUILD_OPTIONS="nocheck ${DEB_BUILD_OPTIONS:-}" "$root/scripts/debian-packages" "$second") \
    >"$work/second-build.log" 2>&1; then
    cat "$work/second-build.log"
    echo "the second package build failed"
    exit 1
fi
echo "second build in $((SECONDS - start)) s"

same=0
differing=()
for deb in "${first_debs[@]}"; do
    name="$(basename "$deb")"
    if [ ! -f "$second/$name" ]; then
        differing+=("$name (not built the second time)")
        continue
    fi
    if cmp -s "$deb" "$second/$name"; then
        same=$((same + 1))
        continue
    fi
    differing+=("$name")
    report="$work/${name%.deb}.diff"
    if command -v diffoscope >/dev/null; then
        timeout 600 diffoscope --no-progress --text "$report" "$deb" "$second/$name" >/dev/null 2>&1 || true
    else
        # Without diffoscope: which members of the package differ.
        for side in a b; do
            mkdir -p "$work/${name%.deb}/$side"
        done
        dpkg-deb -R "$deb" "$work/${name%.deb}/a"
        dpkg-deb -R "$second/$name" "$work/${name%.deb}/b"
        diff -rq "$work/${name%.deb}/a" "$work/${name%.deb}/b" >"$report" || true
    fi
    echo "== $name differs:"
    head -c 20000 "$report" || true
done
for name in "$second"/*.deb; do
    if [ ! -f "$first/$(basename "$name")" ]; then
        differing+=("$(basename "$name") (only in the second build)")
    fi
done

total=${#first_debs[@]}
echo "reproducible: $same of $total packages identical"
if [ ${#differing[@]} -gt 0 ]; then
    printf '  differs: %s\n' "${differing[@]}"
    exit 1
fi
