# SPDX-FileCopyrightText: 2026 Norvane
#
# SPDX-License-Identifier: MIT

# Run after Doxygen (cmake -DTAGS=<file> -P): drops the <path> elements from the tag file. Doxygen
# writes the build directory there for the generated version header; a project that links to this
# reference reads only the names, files and anchors.
file(READ ${TAGS} tags)
string(REGEX REPLACE "[ ]*<path>[^<]*</path>\n" "" tags "${tags}")
file(WRITE ${TAGS} "${tags}")
