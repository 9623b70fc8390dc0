// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

//
//  W A R N I N G
//  -------------
//
// This file is not part of the NorvaneHost API. It exists purely as an implementation detail. This
// header file may change from version to version without notice, or even be removed.
//
// We mean it.

#include <QByteArray>
#include <QHash>
#include <QPair>
#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

namespace Norvane::App::detail {

// The bytes of an INI settings file, read the way QSettings (IniFormat) reads them, with the place
// of every line kept, so that a change rewrites one line and leaves every other byte, comment
// and quoting as it was. QSettings remains the reference: what this reads from a file is what a
// fresh QSettings reads from it, key by key, and a file changed here reads back in QSettings with
// the new value and every other value as before.
class IniDocument
{
public:
    explicit IniDocument(QByteArray bytes = QByteArray());

    const QByteArray& bytes() const { return m_bytes; }

    // Whether QSettings would report a FormatError for the file: a section header without its
    // ']', or a line that is neither a comment nor "key=value".
    bool isMalformed() const { return m_malformed; }

    // QSettings' normalisation of a key: no leading, trailing or doubled '/'.
    static QString normalizedKey(const QString& key);

    // Lookups of a normalised key, as a fresh QSettings answers contains() and value().
    bool contains(const QString& key) const;
    QVariant value(const QString& key) const;

    // Whether `after` reads as `before` with the key holding the value (or, for none, without
    // the key), and every other key as before: the same lines of the same sections with the same
    // bytes of value. What a change must hold to before it replaces the file.
    static bool changesOnly(const IniDocument& before, const IniDocument& after, const QString& key,
                            const int* value);

    // The file with the key's line holding the value: the value of its line changed in place, or
    // a new line at the end of the key's section (a new [General] first in the file, or a new
    // section at its end, as QSettings would place it). Every other byte stays.
    QByteArray withInt(const QString& key, int value) const;
    // The file without the lines of the key; every other byte stays.
    QByteArray withoutKey(const QString& key) const;
    // A new file of the lines that hold values, under canonical section headers: what the store
    // starts again from when a file is malformed. A last line whose quote or escape runs to the end
    // of the file stays last, as it would swallow what follows it.
    QByteArray wellFormedLines() const;

private:
    struct Section
    {
        QString name;                // "" for [General], otherwise ending in '/'
        qsizetype headerLineEnd = 0; // where the line after the header starts
        bool closed = true;          // the header had its ']'
    };
    struct Entry
    {
        QString key; // with its section's name in front
        int section = 0;
        qsizetype lineStart = 0;  // first byte of the key
        qsizetype lineEnd = 0;    // end of the logical line (a ';' comment or the line break)
        qsizetype valueStart = 0; // first byte of the value, after '=' and blanks
        qsizetype valueEnd = 0;   // after its last byte, before trailing blanks
        bool quoteOpenAtEnd = false;
    };

    void parse();
    std::optional<QString> sectionConsulted(const QString& key) const;
    const Entry* effectiveEntry(const QString& key) const;
    // The document with every value's characters that are not ASCII written as escapes, read as
    // in a file with a byte-order mark or as in one without.
    QByteArray withValuesInEscapes(bool readAsMarked) const;
    QByteArray withIntAnywhere(const QString& key, int value) const;
    QByteArray readingKept(QByteArray edited) const;
    QVariant textOf(const Entry& entry) const;
    qsizetype endOfPhysicalLine(qsizetype pos) const;
    qsizetype startOfPhysicalLine(qsizetype pos) const;
    QByteArray lineBreak() const;

    QByteArray m_bytes;
    qsizetype m_dataStart = 0; // where new text goes: after a byte-order mark that QSettings skips
    bool m_malformed = false;
    qsizetype m_openTail = -1;           // start of a last line with a quote or an escape still open
    bool m_openTailIsHeader = false;     // that line is a section header
    int m_openTailSection = 0;           // the section it is in, or that it opens
    std::vector<Section> m_sections;     // in file order; [0] is the part before any header
    std::vector<Entry> m_entries;        // in file order
    std::vector<QString> m_sectionNames; // the names of sections but [General], sorted
    // (key, length of its section's name) -> the key's last entry in that section. A section's
    // name is the start of the keys in it, so its length tells the section.
    QHash<QPair<QString, int>, int> m_lastEntry;
};

} // namespace Norvane::App::detail
