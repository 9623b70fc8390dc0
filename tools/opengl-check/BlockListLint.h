#pragma once

#include "DevicesListFile.h"

#include <QList>
#include <QString>

#include <functional>

// One problem in a block-list file, for its maintainers.
struct LintFinding
{
    int line;     // 1-based; 0 for the file as a whole
    QString kind; // size, blank, whitespace, nul, utf8, control, duplicate, redundant, short
    QString message;
};

// Where the lines of a list come from: hands each line to the handler, as
// Norvane::App::detail::forEachDevicesListLine does, and says whether the whole source was read.
using DevicesListLineSource =
    std::function<Norvane::App::detail::ListFileError(const Norvane::App::detail::DevicesListLineHandler&)>;

// The lines of a file, or of standard input for "-"; files of any size, but only regular files.
DevicesListLineSource devicesListLines(const QString& path, qint64* bytesRead = nullptr);

// The problems of a block-list file, in line order. Reads with the library's own line splitting
// and entry decoding; its cost is linear in the size of the list, also for a million entries.
// Texts quoted from the list in the messages have their non-printable characters escaped.
Norvane::App::detail::ListFileError lintDevicesList(const QString& path, QList<LintFinding>& findings);

// The line numbers (1-based) of the entries that block the renderer, with their entries.
struct BlockingLine
{
    int line;
    QString entry;
};
Norvane::App::detail::ListFileError matchDevicesList(const QString& path, const QString& renderer,
                                                     QList<BlockingLine>& blocking);

// The text with everything a terminal would not print as it is (control and format characters,
// unpaired surrogates) written as \xNN or \u{NNNN}, and backslashes doubled: a list can carry
// escape sequences, which must not reach the maintainer's terminal.
QString printable(const QString& text);
