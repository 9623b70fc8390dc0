// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

namespace OpenglCheck {

// A tool started with standard output closed would hand descriptor 1 to the first file it opens
// (the settings file, the display's socket, the download's wake-up descriptor) and write its report
// into that; a tool whose reader went away would die of SIGPIPE in the middle of the report, before
// its --read-only copies are removed. Both are closed off before anything else runs.
//
// Every closed standard descriptor is held by /dev/null opened read-only, so that a write to it
// fails with EBADF as it would have, but no other file can take its number; SIGPIPE is ignored, so
// that a write to a pipe without a reader fails with EPIPE and the tool ends in order.
//
// It also makes every normal end of the process, a return from main as much as Qt's own exit
// after --help or --version, flush standard output first: when any of the output could not be
// written, the process ends with status 3 after one line on stderr, since a report or a help text
// that did not reach its reader is no success.
void guardStandardStreams();

} // namespace OpenglCheck
