#!/bin/sh

# SPDX-FileCopyrightText: 2026 Norvane
#
# SPDX-License-Identifier: MIT

# The steps of tests/package/buildd.sh that run inside the root, with the source in
# /build/src/openglswitcherapi-VERSION:
#   sh buildd-in-root.sh add-user             as root: the build user, owner of /build
#   sh buildd-in-root.sh build VERSION JOBS   as that user: the build, then the tests again
# The build's environment is the one named here, nothing of the caller's.
set -eu

case "$1" in
add-user)
    # Written straight into the files: the buildd variant has no useradd.
    echo 'builder:x:2000:2000:buildd:/sbuild-nonexistent:/bin/sh' >>/etc/passwd
    echo 'builder:x:2000:' >>/etc/group
    chown -R 2000:2000 /build
    ;;
build)
    version="$2" jobs="$3"
    mkdir -p /build/log
    cd "/build/src/openglswitcherapi-$version"
    # As sbuild sets it: a HOME that does not exist, and the user's own names.
    set -- PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/sbuild-nonexistent USER=builder LOGNAME=builder
    start=$(date +%s)
    if ! env -i "$@" LANGUAGE=fr LC_ALL=C.UTF-8 DEB_BUILD_OPTIONS="parallel=$jobs" \
        dpkg-buildpackage -b -us -uc >/build/log/build.log 2>&1; then
        tail -150 /build/log/build.log
        echo "buildd: dpkg-buildpackage failed as $(id -un) (uid $(id -u)) with LANGUAGE=fr LC_ALL=C.UTF-8"
        exit 1
    fi
    echo "buildd: built and tested as $(id -un) (uid $(id -u)), LANGUAGE=fr LC_ALL=C.UTF-8, in $(($(date +%s) - start)) s:" |
        tee /build/log/summary
    (cd .. && ls -1 ./*.deb) | tee -a /build/log/summary
    # The same tests with LC_ALL unset, a LANG that this root has no locale for (the C locale
    # takes its place) and French first in LANGUAGE.
    for tree in obj-qt5 obj-qt6; do
        start=$(date +%s)
        if ! env -i "$@" LANG=fr_CH.UTF-8 LANGUAGE=fr_CH:fr QT_QPA_PLATFORM=offscreen \
            ctest --test-dir "$tree" -L offscreen --output-on-failure --parallel "$jobs" \
            >"/build/log/tests-$tree.log" 2>&1; then
            tail -150 "/build/log/tests-$tree.log"
            echo "buildd: the tests of $tree failed with LC_ALL unset, LANG=fr_CH.UTF-8 LANGUAGE=fr_CH:fr"
            exit 1
        fi
        echo "the tests of $tree passed again with LC_ALL unset, LANG=fr_CH.UTF-8 LANGUAGE=fr_CH:fr," \
            "in $(($(date +%s) - start)) s" | tee -a /build/log/summary
    done
    ;;
*)
    echo "unknown step $1" >&2
    exit 2
    ;;
esac
