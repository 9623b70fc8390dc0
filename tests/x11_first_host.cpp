// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

// The includes of an OpenGL/X11 host: Qt first (its own headers refuse to follow X11's macros
// Bool and Status), then Xlib, whose <X11/X.h> defines None, Success and a hundred other plain
// words as macros, then every public header of the libraries. That this file compiles is most of
// the test.
#include <QtWidgets>

#include <X11/Xlib.h>

#include "x11_first_public_headers.h"

#ifndef Success
#error "the headers took X11's Success macro away from the code after them"
#endif

int main()
{
    // The spelling the documentation gives for where X11's Success is a macro.
    static_assert(Norvane::App::OpenglStatus{} == 0, "OpenglStatus{} is Success");
    static_assert(static_cast<int>(Norvane::App::OpenglCheckOutcome::ListSource::NoList) == 0,
                  "the renamed enumerator keeps its value");
    // X11's own Success, still there for the X11 code of the host.
    const Status status = Success;
    return status;
}
