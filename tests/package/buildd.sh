#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 Norvane
#
# SPDX-License-Identifier: MIT

# Builds the Debian packages as a Debian buildd builds them, tests included (dh_auto_test): in a
# fresh root made by mmdebstrap from this machine's apt sources with nothing but the essential
# set, build-essential and the source's Build-Depends, as a user who is not root, with a HOME that
# does not exist and loopback as the only network, with French messages in the C.UTF-8 locale
# (LANGUAGE=fr LC_ALL=C.UTF-8). The built trees' tests then run once more with LC_ALL unset, LANG
# naming a locale the root does not have and LANGUAGE=fr_CH:fr, as the reproducible-builds
# project's second build sets them.
#   tests/package/buildd.sh WORK_DIR
# WORK_DIR gets the build's log and the root's os-release. Exit 77 (skipped, with the reason)
# where no root can be made: not root and no unprivileged user namespaces, or no apt source
# answers. A root that was made and then fails fails the test. FRESH_ROOT_SOURCES as in
# fresh-root.sh.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source_dir="$(cd "$here/../.." && pwd)"
work="$1"
# shellcheck source=tests/package/root-common.sh
. "$here/root-common.sh"

version="$(dpkg-parsechangelog -l "$source_dir/debian/changelog" -S Version)"
rm -rf "$work"
mkdir -p "$work/in/src/openglswitcherapi-$version"
(cd "$source_dir" && git ls-files -z --cached --others --exclude-standard |
    tar --null --files-from=- --ignore-failed-read -cf - 2>/dev/null) |
    tar -C "$work/in/src/openglswitcherapi-$version" -xf -
cp "$here/buildd-in-root.sh" "$work/in/"

# Not root in the root, and no network in it but loopback: the build runs in a network namespace
# of its own, with only lo up.
start=$SECONDS
if mmdebstrap --mode="$mode" --variant=buildd "" /dev/null "$sources" \
    --customize-hook="touch '$work/root-made'" \
    --customize-hook="copy-out /etc/os-release '$work'" \
    --customize-hook='mkdir -p "$1/build"' \
    --customize-hook="sync-in '$work/in' /build" \
    --customize-hook="chroot \"\$1\" env DEBIAN_FRONTEND=noninteractive apt-get build-dep -y --no-install-recommends /build/src/openglswitcherapi-$version" \
    --customize-hook="chroot \"\$1\" sh /build/buildd-in-root.sh add-user" \
    --customize-hook="unshare --net sh -c 'ip link set lo up && chroot --userspec=2000:2000 --groups=2000 \"\$1\" sh /build/buildd-in-root.sh build $version ${PARALLEL:-$(nproc)}' sh \"\$1\"" \
    --customize-hook="sync-out /build/log '$work/log'" \
    >"$work/mmdebstrap.log" 2>&1; then
    grep -h -E '^(buildd|the tests)' "$work/log/summary" || true
    echo "buildd build ($(root_release "$work")): built, tested, and tested again; $((SECONDS - start)) s"
    exit 0
fi
if [ ! -f "$work/root-made" ]; then
    echo "SKIP: no Debian root could be made from $sources ($mode mode):"
    tail -5 "$work/mmdebstrap.log"
    exit 77
fi
tail -150 "$work/mmdebstrap.log"
echo "buildd build ($(root_release "$work")): the build dependencies did not install, or the build or its tests failed;"
echo "the whole log is $work/mmdebstrap.log"
exit 1
