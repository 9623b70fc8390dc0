#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 Norvane
#
# SPDX-License-Identifier: MIT

# Installs the built Debian packages as a user installs them, with apt-get into a fresh Debian
# root made by mmdebstrap from this machine's apt sources (of the release that they name), then
# builds examples/host-app against them and runs it there:
#   tests/package/fresh-root.sh DEBS_DIR qt5|qt6|both WORK_DIR
# Exit 77 (skipped, with the reason) where no root can be made: not root and no unprivileged user
# namespaces, or no apt source answers. A root that was made and then fails fails the test.
# FRESH_ROOT_SOURCES names another apt sources file (one-line or deb822) to make the root from.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source_dir="$(cd "$here/../.." && pwd)"
debs_dir="$1" scenario="$2" work="$3"

case "$scenario" in
    qt5) patterns=(libopenglswitcherapi2_ libnorvanehost2_ libopenglswitcherapi-dev_ opengl-check_) majors="5" ;;
    qt6) patterns=(libopenglswitcherapiqt6-2_ libnorvanehostqt6-2_ libopenglswitcherapiqt6-dev_ opengl-check-qt6_)
        majors="6" ;;
    both) patterns=(libopenglswitcherapi2_ libnorvanehost2_ libopenglswitcherapi-dev_ opengl-check_
        libopenglswitcherapiqt6-2_ libnorvanehostqt6-2_ libopenglswitcherapiqt6-dev_ opengl-check-qt6_
        openglswitcherapi-doc_) majors="5;6" ;;
    *) echo "unknown scenario $scenario" >&2; exit 2 ;;
esac

# shellcheck source=tests/package/root-common.sh
. "$here/root-common.sh"

rm -rf "$work"
mkdir -p "$work/in/debs" "$work/in/src/examples" "$work/in/src/tests/package"
debs=()
for pattern in "${patterns[@]}"; do
    found=("$debs_dir"/"$pattern"*.deb)
    if [ ! -f "${found[0]}" ]; then
        echo "SKIP: no package $pattern*.deb in $debs_dir (the package build was skipped or failed)"
        exit 77
    fi
    cp "${found[0]}" "$work/in/debs/"
    debs+=("/work/debs/$(basename "${found[0]}")")
done
cp -r "$source_dir/examples/host-app" "$work/in/src/examples/"
cp "$here/common.cmake" "$here/in-root.cmake" "$work/in/src/tests/package/"

# The host application logs through glog itself: its own dependency, not the packages'.
extra=(g++ cmake ninja-build pkgconf libgoogle-glog-dev)
# Reading the answer from the root, not from the host: each hook runs on the host with the root
# in "$1"; the marker tells a root that could not be made from one whose test failed.
start=$SECONDS
if mmdebstrap --mode="$mode" --variant=apt "" /dev/null "$sources" \
    --customize-hook="touch '$work/root-made'" \
    --customize-hook="copy-out /etc/os-release '$work'" \
    --customize-hook='mkdir -p "$1/work"' \
    --customize-hook="sync-in '$work/in' /work" \
    --customize-hook="chroot \"\$1\" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends ${debs[*]} ${extra[*]}" \
    --customize-hook="chroot \"\$1\" sh -c 'cd /work && cmake -DSOURCE_DIR=/work/src -DQT_MAJORS=\"$majors\" -DLIBDIR=lib/\$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || gcc -print-multiarch) -P /work/src/tests/package/in-root.cmake'" \
    >"$work/mmdebstrap.log" 2>&1; then
    grep -E '^-- (host-app|in the root|the installed)' "$work/mmdebstrap.log" || true
    echo "fresh root ($scenario, $(root_release "$work")): apt installed ${#debs[@]} packages, host-app built and ran; $((SECONDS - start)) s"
    exit 0
fi
if [ ! -f "$work/root-made" ]; then
    echo "SKIP: no Debian root could be made from $sources ($mode mode):"
    tail -5 "$work/mmdebstrap.log"
    exit 77
fi
cat "$work/mmdebstrap.log"
echo "fresh root ($scenario, $(root_release "$work")): the packages did not install, or host-app failed against them"
exit 1
