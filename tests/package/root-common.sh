# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 Norvane
#
# SPDX-License-Identifier: MIT

# Sourced by the tests that make a fresh Debian root with mmdebstrap (fresh-root.sh, buildd.sh):
# sets $sources, the apt sources file the root is made from (FRESH_ROOT_SOURCES, else this
# machine's own), and $mode, mmdebstrap's mode; exits 77 (skipped, with the reason) where no root
# can be made at all. The root's release comes from the sources, never from a name written here:
# mmdebstrap is given an empty suite and takes every suite that the sources name.

if ! command -v mmdebstrap >/dev/null; then
    echo "SKIP: mmdebstrap is not installed, so no Debian root can be made"
    [ "${OPENGLSWITCHER_REQUIRE_ALL_TOOLS:-0}" = 1 ] && exit 1
    exit 77
fi
# shellcheck disable=SC2034 # read by the script that sources this one
if [ "$(id -u)" -eq 0 ]; then
    mode=root
else
    mode=unshare
fi
sources="${FRESH_ROOT_SOURCES:-/etc/apt/sources.list.d/debian.sources}"
[ -f "$sources" ] || [ -n "${FRESH_ROOT_SOURCES:-}" ] || sources=/etc/apt/sources.list
if [ ! -f "$sources" ]; then
    echo "SKIP: this machine has no apt sources ($sources) to make a Debian root from"
    exit 77
fi

# The release of a root, from the os-release that a hook copied out of it into $1.
root_release() {
    if [ -f "$1/os-release" ]; then
        # shellcheck disable=SC1091 # the root's own file
        (. "$1/os-release" && echo "${PRETTY_NAME:-$ID}")
    else
        echo "release unknown"
    fi
}
