// SPDX-FileCopyrightText: 2027 Norvane
//
// SPDX-License-Identifier: MIT

// Preloaded (LD_PRELOAD) into opengl-check, it makes a trial child ("--no-try" on its command
// line) hang as a driver stuck in its initialisation does, before the program's own code runs.
// Only the first trial hangs (the one that creates FAKE_HANG_DIR/child first); it writes its pid
// there, and with FAKE_HANG_FORK set it forks a grandchild that writes its pid to
// FAKE_HANG_DIR/grandchild and hangs as well, its standard output closed. Later trials run as usual.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Creates path with the calling process's pid in it; false when it exists already.
bool writePid(const char* directory, const char* name)
{
    char path[4096];
    if (std::snprintf(path, sizeof path, "%s/%s.tmp", directory, name) >= int(sizeof path))
        return false;
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    char text[32];
    const int length = std::snprintf(text, sizeof text, "%d", int(::getpid()));
    const bool written = ::write(fd, text, size_t(length)) == length;
    ::close(fd);
    char finalPath[4096];
    std::snprintf(finalPath, sizeof finalPath, "%s/%s", directory, name);
    // The name appears with its whole content.
    return written && ::rename(path, finalPath) == 0;
}

void hang()
{
    for (int second = 0; second < 30; ++second)
        ::sleep(1);
    ::_exit(0);
}

__attribute__((constructor)) void hangInTrial(int argc, char** argv, char**)
{
    const char* directory = std::getenv("FAKE_HANG_DIR");
    bool trial = false;
    for (int index = 1; index < argc; ++index)
        trial = trial || std::strcmp(argv[index], "--no-try") == 0;
    if (!trial || !directory)
        return;
    char claim[4096];
    std::snprintf(claim, sizeof claim, "%s/claimed", directory);
    const int claimed = ::open(claim, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (claimed < 0)
        return; // an earlier trial hung already
    ::close(claimed);
    if (std::getenv("FAKE_HANG_FORK")) {
        const pid_t grandchild = ::fork();
        if (grandchild == 0) {
            ::close(1); // the trial's report pipe stays the child's alone
            writePid(directory, "grandchild");
            hang();
        }
    }
    writePid(directory, "child");
    hang();
}

} // namespace
