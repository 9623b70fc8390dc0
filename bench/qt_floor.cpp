// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

// The floor that opengl-check is held to: the least a Qt widgets program does to learn the
// machine's OpenGL renderer. It makes one context on an offscreen surface, reads GL_RENDERER,
// prints it and ends. Timed as a whole process beside `opengl-check` (Tolerant, the real probe),
// e.g. with `/usr/bin/time -v`, under the same display.

#include <QApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    if (!context.create() || !context.makeCurrent(&surface)) {
        std::fprintf(stderr, "qt_floor: no OpenGL context\n");
        return 1;
    }
    const auto* renderer = reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
    std::printf("%s\n", renderer ? renderer : "");
    context.doneCurrent();
    return 0;
}
