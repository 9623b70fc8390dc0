#pragma once

#include <QList>
#include <QString>

class QFile;

// One problem in a block-list file, for its maintainers.
struct LintFinding
{
    int line;     // 1-based
    QString kind; // blank, whitespace, nul, utf8, duplicate, redundant, short
    QString message;
};

// The problems of a block-list file, in line order. Reads with the library's own line splitting
// and entry decoding. Returns false when the file cannot be opened.
bool lintDevicesList(QFile& file, QList<LintFinding>& findings);

// The line numbers (1-based) of the entries that block the renderer, with their entries.
struct BlockingLine
{
    int line;
    QString entry;
};
bool matchDevicesList(QFile& file, const QString& renderer, QList<BlockingLine>& blocking);
