// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include "IniDocument_p.h"

#include <QDataStream>
#include <QHash>
#include <QIODevice>
#include <QStringList>

#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
#include <QStringDecoder>
#else
#include <QTextCodec>
#endif

#include <algorithm>
#include <cstring>

namespace Norvane::App::detail {
namespace {

// Qt 5 reads the bytes of keys as Latin-1, and those of values as Latin-1 or, in a file that
// starts with a UTF-8 byte-order mark, as UTF-8 run by run; Qt 6 reads both as UTF-8. Each looks
// for section headers after a mark; up to Qt 6.4 it reads [General] from the first byte, the mark
// included: Qt 5 keeps it in the first key, Qt 6's decoding drops it (see `markOutsideText`). The
// store must read as the QSettings beside it does, or it would not find the lines it finds.
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
constexpr bool textIsUtf8 = true;
#else
constexpr bool textIsUtf8 = false;
#endif

constexpr char byteOrderMark[] = "\xef\xbb\xbf";

// Where a byte-order mark at the file's start belongs. Up to Qt 6.4 (and in Qt 5) [General] is read
// from the first byte, the mark included: when the first line after the mark is a section header,
// [General] holds the mark alone and the header starts its section, and new text goes after the
// mark in Qt 5 as well. From Qt 6.8 on QSettings cuts the mark off before it reads a line, so
// blanks and line breaks after it go as before any line, and a second mark starts the first key
// (whose decoding then drops it). Qt 6.4 and 6.8 are the releases this was read from.
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
constexpr bool markOutsideText = true;
#else
constexpr bool markOutsideText = false;
#endif

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The characters that QSettings skips before a line: blanks and line breaks.
bool isLineSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool onlyBlanks(const char* data, qsizetype size)
{
    return std::all_of(data, data + size, isBlank);
}

bool isLineBreak(char c)
{
    return c == '\n' || c == '\r';
}

bool isAsciiSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

QString latin1(const char* data, qsizetype size)
{
    return QString::fromLatin1(data, static_cast<int>(size));
}

QString decodedText(const char* data, qsizetype size)
{
    if (textIsUtf8)
        return QString::fromUtf8(data, static_cast<int>(size));
    return latin1(data, size);
}

// One logical line as QSettings splits the file: it starts after blanks and line breaks, may run
// over line breaks inside quotes or after a backslash, and ends at a line break or at a ';' outside
// quotes. A line that starts with ';' is a comment up to the line break.
struct LogicalLine
{
    qsizetype start = 0;
    qsizetype end = 0;
    qsizetype equals = -1; // the first '=' outside quotes
    bool quoteOpen = false;
};

bool readLogicalLine(const char* data, qsizetype size, qsizetype& pos, LogicalLine& line)
{
    bool inQuotes = false;
    line.equals = -1;
    qsizetype start = pos;
    while (start < size && isLineSpace(data[start]))
        ++start;
    qsizetype i = start;
    while (i < size) {
        const char c = data[i++];
        if (c == '=') {
            if (!inQuotes && line.equals == -1)
                line.equals = i - 1;
        } else if (isLineBreak(c)) {
            if (i == start + 1) {
                ++start;
            } else if (!inQuotes) {
                --i;
                break;
            }
        } else if (c == '\\') {
            if (i < size) {
                const char escaped = data[i++];
                if (i < size &&
                    ((escaped == '\n' && data[i] == '\r') || (escaped == '\r' && data[i] == '\n')))
                    ++i;
            }
        } else if (c == '"') {
            inQuotes = !inQuotes;
        } else if (c == ';') {
            if (i == start + 1) {
                while (i < size && !isLineBreak(data[i]))
                    ++i;
                while (i < size && isLineSpace(data[i]))
                    ++i;
                start = i;
            } else if (!inQuotes) {
                --i;
                break;
            }
        }
    }
    pos = i;
    line.start = start;
    line.end = i;
    line.quoteOpen = inQuotes;
    return i > start;
}

// A key or section name: '\' stands for '/', %XX and %UXXXX for any character.
QString unescapedKey(const char* data, qsizetype size)
{
    const QString text = decodedText(data, size);
    QString result;
    result.reserve(text.size());
    qsizetype i = 0;
    const qsizetype length = text.size();
    while (i < length) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\\')) {
            result += QLatin1Char('/');
            ++i;
            continue;
        }
        if (c != QLatin1Char('%') || i == length - 1) {
            result += c;
            ++i;
            continue;
        }
        qsizetype firstDigit = i + 1;
        int digits = 2;
        if (text.at(i + 1) == QLatin1Char('U')) {
            ++firstDigit;
            digits = 4;
        }
        if (firstDigit + digits > length) {
            result += QLatin1Char('%');
            ++i;
            continue;
        }
        bool ok = false;
        QChar decoded;
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
        decoded = QChar(QStringView(text).mid(firstDigit, digits).toUShort(&ok, 16));
#else
        // Qt 5 parses the digits of the bytes as a signed number and keeps its low 16 bits.
        decoded = QChar(QByteArray(data + firstDigit, digits).toInt(&ok, 16));
#endif
        if (!ok) {
            result += QLatin1Char('%');
            ++i;
            continue;
        }
        result += decoded;
        i = firstDigit + digits;
    }
    return result;
}

// The way QSettings writes a key or section name: letters, digits, '_', '-' and '.' as they are,
// '/' as '\', everything else as %XX or %UXXXX, so that Qt 5 and Qt 6 read it alike.
QByteArray escapedKey(const QString& key)
{
    static const char hexDigits[] = "0123456789ABCDEF";
    QByteArray result;
    for (const QChar qc : key) {
        const ushort c = qc.unicode();
        if (c == '/') {
            result += '\\';
        } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                   c == '-' || c == '.') {
            result += static_cast<char>(c);
        } else if (c <= 0xFF) {
            result += '%';
            result += hexDigits[c / 16];
            result += hexDigits[c % 16];
        } else {
            result += "%U";
            for (int shift = 12; shift >= 0; shift -= 4)
                result += hexDigits[(c >> shift) & 0xF];
        }
    }
    return result;
}

void chopTrailingBlanks(QString& text, qsizetype limit)
{
    qsizetype n = text.size();
    while (n > limit && (text.at(n - 1) == QLatin1Char(' ') || text.at(n - 1) == QLatin1Char('\t')))
        --n;
    text.truncate(static_cast<int>(n));
}

// A value's text: quotes join, ',' outside quotes makes a list, C escapes and line continuations
// stand for their characters, blanks around unquoted parts go.
class ValueUnescaper
{
public:
    // `marked`: the file starts with a UTF-8 byte-order mark. With `rewritten`, the value's bytes
    // are also written there with every character of its text runs that is not ASCII as a \x
    // escape, so that the value reads alike in a file without the mark.
    ValueUnescaper(const char* data, qsizetype size, bool marked, QByteArray* rewritten = nullptr)
        : m_data(data), m_size(size), m_rewritten(rewritten)
    {
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
        if (marked)
            m_utf8 = QTextCodec::codecForName("UTF-8");
#else
        Q_UNUSED(marked)
#endif
    }

    // Returns true when the value is a list (then in `list`), otherwise the text is in `text`.
    bool run(QString& text, QStringList& list)
    {
        bool isList = false;
        bool inQuotes = false;
        bool currentIsQuoted = false;
        // A value that ends in a backslash, or in "\\x", keeps the blanks before it.
        bool endsInEscape = false;
        qsizetype i = 0;
        skipBlanks(i);
        qsizetype chopLimit = text.size();
        while (i < m_size) {
            const char c = m_data[i];
            if (c == '\\') {
                ++i;
                if (i >= m_size) {
                    endsInEscape = true;
                    break;
                }
                const char e = m_data[i++];
                if (const char simple = simpleEscape(e)) {
                    text += QLatin1Char(simple);
                    chopLimit = text.size();
                    continue;
                }
                if (e == 'x') {
                    if (i >= m_size) {
                        endsInEscape = true;
                        break;
                    }
                    if (hexValue(m_data[i]) >= 0) {
                        ushort value = 0;
                        while (i < m_size && hexValue(m_data[i]) >= 0)
                            value = static_cast<ushort>((value << 4) + hexValue(m_data[i++]));
                        text += QChar(value);
                        chopLimit = text.size();
                        continue;
                    }
                } else if (e >= '0' && e <= '7') {
                    ushort value = static_cast<ushort>(e - '0');
                    while (i < m_size && m_data[i] >= '0' && m_data[i] <= '7')
                        value = static_cast<ushort>((value << 3) + (m_data[i++] - '0'));
                    text += QChar(value);
                    chopLimit = text.size();
                    continue;
                } else if (isLineBreak(e)) {
                    if (i < m_size && isLineBreak(m_data[i]) && m_data[i] != e)
                        ++i;
                }
                chopLimit = text.size();
            } else if (c == '"') {
                ++i;
                currentIsQuoted = true;
                inQuotes = !inQuotes;
                if (!inQuotes) {
                    skipBlanks(i);
                    chopLimit = text.size();
                }
            } else if (c == ',' && !inQuotes) {
                if (!currentIsQuoted)
                    chopTrailingBlanks(text, chopLimit);
                if (!isList) {
                    isList = true;
                    list.clear();
                }
                list.append(text);
                text.clear();
                currentIsQuoted = false;
                ++i;
                skipBlanks(i);
                chopLimit = text.size();
            } else {
                qsizetype j = i + 1;
                while (j < m_size && m_data[j] != '\\' && m_data[j] != '"' && m_data[j] != ',')
                    ++j;
                appendRun(text, i, j);
                i = j;
            }
        }
        if (!endsInEscape && !currentIsQuoted)
            chopTrailingBlanks(text, chopLimit);
        if (isList)
            list.append(text);
        if (m_rewritten)
            m_rewritten->append(m_data + m_copied, static_cast<int>(m_size - m_copied));
        return isList;
    }

private:
    static char simpleEscape(char e)
    {
        switch (e) {
        case 'a':
            return '\a';
        case 'b':
            return '\b';
        case 'f':
            return '\f';
        case 'n':
            return '\n';
        case 'r':
            return '\r';
        case 't':
            return '\t';
        case 'v':
            return '\v';
        case '"':
        case '?':
        case '\'':
        case '\\':
            return e;
        default:
            return 0;
        }
    }

    void skipBlanks(qsizetype& i) const
    {
        while (i < m_size && isBlank(m_data[i]))
            ++i;
    }

    void appendRun(QString& text, qsizetype from, qsizetype to)
    {
        const qsizetype runStart = text.size();
        decodeRun(text, from, to);
        if (!m_rewritten)
            return;
        m_rewritten->append(m_data + m_copied, static_cast<int>(from - m_copied));
        m_copied = to;
        // A hex digit right after an escape would extend it: it is escaped as well.
        bool afterEscape = false;
        for (qsizetype k = runStart; k < text.size(); ++k) {
            const ushort c = text.at(k).unicode();
            if (c < 0x80 && !(afterEscape && hexValue(static_cast<char>(c)) >= 0)) {
                m_rewritten->append(static_cast<char>(c));
                afterEscape = false;
            } else {
                *m_rewritten += "\\x" + QByteArray::number(c, 16);
                afterEscape = true;
            }
        }
    }

    void decodeRun(QString& text, qsizetype from, qsizetype to)
    {
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
        text += m_utf8(QByteArrayView(m_data + from, to - from));
#else
        // Each run on its own, as Qt 5 decodes it: a mark at a run's start goes, a sequence cut by
        // a quote or an escape stands for replacement characters.
        if (m_utf8)
            text += m_utf8->toUnicode(m_data + from, static_cast<int>(to - from));
        else
            text += latin1(m_data + from, to - from);
#endif
    }

    const char* m_data;
    qsizetype m_size;
    QByteArray* m_rewritten;
    qsizetype m_copied = 0;
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    QStringDecoder m_utf8{QStringDecoder::Utf8};
#else
    QTextCodec* m_utf8 = nullptr;
#endif
};

// Whether a value stored by QDataStream is of a type that can be a number. Others (lists, maps,
// images ...) are not read at all: their size fields would let a hostile file make the store
// allocate gigabytes, and none of them converts to an int. The ids are those of Qt 4's streams,
// which QSettings uses, and Qt 5's alike.
bool isScalarStream(const QByteArray& bytes)
{
    if (bytes.size() < 4)
        return false;
    const auto byte = [&bytes](int i) { return static_cast<quint32>(static_cast<uchar>(bytes.at(i))); };
    const quint32 type = byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
    switch (type) {
    case 1:  // bool
    case 2:  // int
    case 3:  // unsigned int
    case 4:  // qlonglong
    case 5:  // qulonglong
    case 6:  // double
    case 7:  // QChar
    case 10: // QString
    case 12: // QByteArray
    case 32: // long, short, char, unsigned long, unsigned short, unsigned char, float
    case 33:
    case 34:
    case 35:
    case 36:
    case 37:
    case 38:
    case 40: // signed char
    case 52: // QCborSimpleType
    // Qt 4's ids of the same types, which a stream of Qt 4's version maps to the ones above.
    case 129:
    case 130:
    case 131:
    case 132:
    case 133:
    case 134:
    case 135:
    case 137:
    case 149:
        return true;
    default:
        return false;
    }
}

// QSettings' reading of a value's text: "@ByteArray(...)", "@String(...)", "@Variant(...)" and
// "@DateTime(...)" stand for stored types, "@Invalid()" for no value, a leading "@@" for one '@'.
QVariant variantOf(const QString& text)
{
    if (text.startsWith(QLatin1Char('@'))) {
        if (text.endsWith(QLatin1Char(')'))) {
            if (text.startsWith(QLatin1String("@ByteArray(")))
                return QVariant(text.mid(11, text.size() - 12).toLatin1());
            if (text.startsWith(QLatin1String("@String(")))
                return QVariant(text.mid(8, text.size() - 9));
            const bool isDateTime = text.startsWith(QLatin1String("@DateTime("));
            if (isDateTime || text.startsWith(QLatin1String("@Variant("))) {
                QByteArray bytes = text.mid(isDateTime ? 10 : 9).toLatin1();
                if (!isScalarStream(bytes))
                    return QVariant(text);
                QDataStream stream(&bytes, QIODevice::ReadOnly);
                stream.setVersion(isDateTime ? QDataStream::Qt_5_6 : QDataStream::Qt_4_0);
                QVariant result;
                stream >> result;
                return result;
            }
            // Rectangles, sizes and points are no numbers; their text stands in for them.
            if (text == QLatin1String("@Invalid()"))
                return QVariant();
        }
        if (text.startsWith(QLatin1String("@@")))
            return QVariant(text.mid(1));
    }
    return QVariant(text);
}

QVariant variantOfList(const QStringList& list)
{
    QStringList strings = list;
    for (QString& item : strings) {
        if (!item.startsWith(QLatin1Char('@')))
            continue;
        if (item.startsWith(QLatin1String("@@"))) {
            item.remove(0, 1);
            continue;
        }
        QVariantList variants;
        for (const QString& original : list)
            variants.append(variantOf(original));
        return variants;
    }
    return strings;
}

// The header that QSettings writes for a section of this name ("" for [General], otherwise ending
// in '/').
QByteArray headerOf(const QString& name)
{
    if (name.isEmpty())
        return QByteArrayLiteral("[General]");
    const QByteArray escaped = escapedKey(name.left(name.size() - 1));
    return escaped.compare("general", Qt::CaseInsensitive) == 0 ? QByteArrayLiteral("[%General]")
                                                                : '[' + escaped + ']';
}

} // namespace

IniDocument::IniDocument(QByteArray bytes) : m_bytes(std::move(bytes))
{
    parse();
}

QString IniDocument::normalizedKey(const QString& key)
{
    const QStringList parts = key.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return parts.join(QLatin1Char('/'));
}

void IniDocument::parse()
{
    const char* data = m_bytes.constData();
    const qsizetype size = m_bytes.size();
    const bool marked = m_bytes.startsWith(byteOrderMark);
    qsizetype pos = 0;
    LogicalLine line;
    bool headerFirst = false;
    if (marked) {
        qsizetype afterMark = 3;
        headerFirst = readLogicalLine(data, size, afterMark, line) && data[line.start] == '[';
        if (headerFirst || markOutsideText)
            pos = 3;
    }
    m_dataStart = marked && (textIsUtf8 || headerFirst) ? 3 : 0;
    m_sections.assign(1, Section{});
    m_sections.front().headerLineEnd = m_dataStart;
    m_entries.clear();
    m_lastEntry.clear();
    m_sectionNames.clear();
    m_malformed = false;
    m_openTail = -1;
    m_openTailIsHeader = false;
    m_openTailSection = 0;
    LogicalLine last;
    bool lastIsHeader = false;
    int lastSection = 0;

    // About one entry a line: the index grows once.
    m_lastEntry.reserve(static_cast<int>(std::min<qsizetype>(m_bytes.count('\n'), 1 << 20)));
    while (readLogicalLine(data, size, pos, line)) {
        const qsizetype length = line.end - line.start;
        last = line;
        lastIsHeader = data[line.start] == '[';
        lastSection = static_cast<int>(m_sections.size()) - (lastIsHeader ? 0 : 1);
        if (data[line.start] == '[') {
            Section section;
            const char* found = static_cast<const char*>(std::memchr(data + line.start, ']', length));
            const qsizetype nameEnd = found ? found - data : line.end;
            section.closed = found != nullptr;
            m_malformed = m_malformed || !section.closed;
            QByteArray name(data + line.start + 1, static_cast<int>(nameEnd - line.start - 1));
            name = name.trimmed();
            if (name.compare("general", Qt::CaseInsensitive) != 0) {
                if (name.compare("%general", Qt::CaseInsensitive) == 0)
                    section.name = latin1(name.constData() + 1, name.size() - 1);
                else
                    section.name = unescapedKey(name.constData(), name.size());
                section.name += QLatin1Char('/');
            }
            section.headerLineEnd = pos;
            m_sections.push_back(section);
            continue;
        }
        if (line.equals < 0) {
            // The mark alone on the first line is no fault of the file's: QSettings reports a
            // format error for it, but reads every key.
            if (!(marked && line.start == 0 && onlyBlanks(data + 3, line.end - 3)))
                m_malformed = true;
            continue;
        }
        Entry entry;
        entry.section = static_cast<int>(m_sections.size() - 1);
        entry.lineStart = line.start;
        entry.lineEnd = line.end;
        qsizetype keyStart = line.start;
        qsizetype keyEnd = line.equals;
        if (textIsUtf8) {
            while (keyStart < keyEnd && isAsciiSpace(data[keyStart]))
                ++keyStart;
            while (keyEnd > keyStart && isAsciiSpace(data[keyEnd - 1]))
                --keyEnd;
        } else {
            while (keyEnd > keyStart && isBlank(data[keyEnd - 1]))
                --keyEnd;
        }
        entry.key = m_sections.back().name + unescapedKey(data + keyStart, keyEnd - keyStart);
        entry.valueStart = line.equals + 1;
        while (entry.valueStart < line.end && isBlank(data[entry.valueStart]))
            ++entry.valueStart;
        entry.valueEnd = line.end;
        while (entry.valueEnd > entry.valueStart && isBlank(data[entry.valueEnd - 1]))
            --entry.valueEnd;
        entry.quoteOpenAtEnd = line.quoteOpen;
        m_lastEntry.insert(qMakePair(entry.key, static_cast<int>(m_sections.back().name.size())),
                           static_cast<int>(m_entries.size()));
        m_entries.push_back(std::move(entry));
    }
    // A line ends at a line break outside quotes that no backslash escapes: one that reaches the
    // end of the file with its last byte a backslash or a line break has an escape or a quote open.
    if (last.end == size && size > 0 && last.end > last.start &&
        (last.quoteOpen || data[size - 1] == '\\' || isLineBreak(data[size - 1]))) {
        m_openTail = last.start;
        m_openTailIsHeader = lastIsHeader;
        m_openTailSection = lastSection;
    }
    for (const Section& section : m_sections)
        if (!section.name.isEmpty())
            m_sectionNames.push_back(section.name);
    std::sort(m_sectionNames.begin(), m_sectionNames.end());
    m_sectionNames.erase(std::unique(m_sectionNames.begin(), m_sectionNames.end()), m_sectionNames.end());
}

// A lookup of a key with '/' reads one section only: the last one, in the order of section names,
// that does not come after the key, and only when the key starts with its name. A key without
// '/' reads [General]. Returns the section's name ("" for [General]), or nothing when no section
// is read.
std::optional<QString> IniDocument::sectionConsulted(const QString& key) const
{
    if (!key.contains(QLatin1Char('/')))
        return QString();
    const auto after = std::upper_bound(m_sectionNames.begin(), m_sectionNames.end(), key);
    if (after == m_sectionNames.begin() || !key.startsWith(*(after - 1)))
        return std::nullopt;
    return *(after - 1);
}

const IniDocument::Entry* IniDocument::effectiveEntry(const QString& key) const
{
    const std::optional<QString> section = sectionConsulted(key);
    if (!section)
        return nullptr;
    const int index = m_lastEntry.value(qMakePair(key, static_cast<int>(section->size())), -1);
    return index < 0 ? nullptr : &m_entries[index];
}

QVariant IniDocument::textOf(const Entry& entry) const
{
    QString text;
    QStringList list;
    ValueUnescaper unescaper(m_bytes.constData() + entry.valueStart, entry.lineEnd - entry.valueStart,
                             m_bytes.startsWith(byteOrderMark));
    if (unescaper.run(text, list))
        return list;
    return text;
}

bool IniDocument::contains(const QString& key) const
{
    return effectiveEntry(key) != nullptr;
}

QVariant IniDocument::value(const QString& key) const
{
    const Entry* entry = effectiveEntry(key);
    if (!entry)
        return QVariant();
    const QVariant text = textOf(*entry);
    return text.userType() == QMetaType::QStringList ? variantOfList(text.toStringList())
                                                     : variantOf(text.toString());
}

bool IniDocument::changesOnly(const IniDocument& before, const IniDocument& after, const QString& key,
                              const int* value)
{
    if (after.m_malformed)
        return false;
    const Entry* changed = after.effectiveEntry(key);
    if (value) {
        bool ok = false;
        if (!changed || after.value(key).toInt(&ok) != *value || !ok)
            return false;
    } else if (changed) {
        return false;
    }
    // Lookups depend on the names of the sections. The only name a change may add is that of a
    // new section for the key, which sorts after every name that a lookup of another key reads.
    if (after.m_sectionNames != before.m_sectionNames) {
        std::vector<QString> names = before.m_sectionNames;
        if (changed)
            names.push_back(after.m_sections[changed->section].name);
        std::sort(names.begin(), names.end());
        if (names != after.m_sectionNames)
            return false;
    }
    // Every other line reads as before: the same key in the same section, the same bytes of value.
    const std::optional<QString> section = before.sectionConsulted(key);
    const Entry* replaced = before.effectiveEntry(key);
    std::size_t j = 0;
    for (const Entry& old : before.m_entries) {
        if (!value && section && old.key == key && before.m_sections[old.section].name == *section)
            continue;
        if (&old == replaced)
            continue;
        if (j < after.m_entries.size() && &after.m_entries[j] == changed)
            ++j;
        if (j >= after.m_entries.size())
            return false;
        const Entry& now = after.m_entries[j++];
        if (now.key != old.key || now.quoteOpenAtEnd != old.quoteOpenAtEnd ||
            after.m_sections[now.section].name != before.m_sections[old.section].name)
            return false;
        const bool sameBytes = now.lineEnd - now.valueStart == old.lineEnd - old.valueStart &&
                               std::memcmp(after.m_bytes.constData() + now.valueStart,
                                           before.m_bytes.constData() + old.valueStart,
                                           static_cast<std::size_t>(old.lineEnd - old.valueStart)) == 0;
        // Other bytes may read alike: a value written out in escapes where the file lost its mark.
        if (!sameBytes && after.textOf(now) != before.textOf(old))
            return false;
    }
    if (j < after.m_entries.size() && &after.m_entries[j] == changed)
        ++j;
    return j == after.m_entries.size();
}

qsizetype IniDocument::endOfPhysicalLine(qsizetype pos) const
{
    const char* data = m_bytes.constData();
    const qsizetype size = m_bytes.size();
    while (pos < size && !isLineBreak(data[pos]))
        ++pos;
    if (pos < size) {
        const char first = data[pos++];
        if (pos < size && isLineBreak(data[pos]) && data[pos] != first)
            ++pos;
    }
    return pos;
}

qsizetype IniDocument::startOfPhysicalLine(qsizetype pos) const
{
    const char* data = m_bytes.constData();
    while (pos > m_dataStart && !isLineBreak(data[pos - 1]))
        --pos;
    return pos;
}

QByteArray IniDocument::lineBreak() const
{
    const auto at = m_bytes.indexOf('\n');
    const auto cr = m_bytes.indexOf('\r');
    if (cr >= 0 && (at < 0 || cr < at))
        return at == cr + 1 ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\r");
    return QByteArrayLiteral("\n");
}

QByteArray IniDocument::withInt(const QString& key, int value) const
{
    return readingKept(withIntAnywhere(key, value));
}

QByteArray IniDocument::withIntAnywhere(const QString& key, int value) const
{
    const QByteArray number = QByteArray::number(value);
    QByteArray result = m_bytes;
    if (const Entry* entry = effectiveEntry(key)) {
        result.replace(static_cast<int>(entry->valueStart),
                       static_cast<int>(entry->valueEnd - entry->valueStart), number);
        return result;
    }

    const QByteArray eol = lineBreak();
    // The new line goes after the section's last value, or after its last header.
    const auto insertAfterLineAt = [&](qsizetype lineEndPos, const QByteArray& line) {
        const qsizetype at = endOfPhysicalLine(lineEndPos);
        const bool brokenBefore = at > m_dataStart && isLineBreak(m_bytes.at(static_cast<int>(at - 1)));
        result.insert(static_cast<int>(at), brokenBefore ? line + eol : eol + line);
    };
    // Text after a last line that has a quote or an escape open would join that line: it goes
    // before it instead, with the line's section opened again after it.
    const auto insertBeforeOpenTail = [&](const QString& name, const QByteArray& line) {
        QByteArray block = line + eol;
        if (name != m_sections[m_openTailSection].name || m_openTailIsHeader)
            block = headerOf(name) + eol + block;
        if (name != m_sections[m_openTailSection].name && !m_openTailIsHeader)
            block += headerOf(m_sections[m_openTailSection].name) + eol;
        result.insert(static_cast<int>(m_openTail), block);
    };
    const auto appendToSection = [&](const QString& name, const QString& keyInSection) -> bool {
        const QByteArray line = escapedKey(keyInSection) + '=' + number;
        for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it)
            if (m_sections[it->section].name == name) {
                if (it->lineStart == m_openTail)
                    insertBeforeOpenTail(name, line);
                else
                    insertAfterLineAt(it->lineEnd, line);
                return true;
            }
        for (auto it = m_sections.rbegin(); it + 1 != m_sections.rend(); ++it)
            if (it->name == name) {
                if (m_openTailIsHeader && it == m_sections.rbegin() && m_openTail >= 0)
                    insertBeforeOpenTail(name, line);
                else
                    insertAfterLineAt(it->headerLineEnd, line);
                return true;
            }
        return false;
    };

    const int slash = key.indexOf(QLatin1Char('/'));
    if (slash < 0) {
        if (appendToSection(QString(), key))
            return result;
        // QSettings writes [General] first.
        QByteArray block = "[General]" + eol + escapedKey(key) + '=' + number + eol;
        if (m_bytes.size() > m_dataStart)
            block += eol;
        result.insert(static_cast<int>(m_dataStart), block);
        return result;
    }

    const std::optional<QString> consulted = sectionConsulted(key);
    if (consulted && appendToSection(*consulted, key.mid(consulted->size())))
        return result;
    const QString name = key.left(slash + 1);
    const QByteArray header = headerOf(name);
    if (m_openTail >= 0) {
        insertBeforeOpenTail(name, escapedKey(key.mid(slash + 1)) + '=' + number);
        return result;
    }
    if (result.size() > m_dataStart) {
        if (!isLineBreak(result.back()))
            result += eol;
        result += eol;
    }
    result += header + eol + escapedKey(key.mid(slash + 1)) + '=' + number + eol;
    return result;
}

QByteArray IniDocument::withoutKey(const QString& key) const
{
    const std::optional<QString> section = sectionConsulted(key);
    if (!section)
        return m_bytes;
    // The kept bytes are copied once, whatever the number of the key's lines.
    QByteArray result;
    result.reserve(m_bytes.size());
    qsizetype kept = 0;
    for (const Entry& entry : m_entries) {
        if (entry.key != key || m_sections[entry.section].name != *section)
            continue;
        const qsizetype from = startOfPhysicalLine(entry.lineStart);
        if (from < kept)
            continue;
        result.append(m_bytes.constData() + kept, static_cast<int>(from - kept));
        kept = endOfPhysicalLine(entry.lineEnd);
    }
    result.append(m_bytes.constData() + kept, static_cast<int>(m_bytes.size() - kept));
    return readingKept(std::move(result));
}

// Qt 5 reads the values as UTF-8 in a file that starts with a mark, as Latin-1 otherwise, and
// keeps the mark in the first key. So an edit of the first line can change how every value
// reads: the first key's line takes the file's mark with it, or uncovers a mark that began the
// next line, or a new line goes before a first line that is also the last one with a quote or
// an escape open. Then the values' characters that are not ASCII are written as escapes, which
// read alike either way. (The keys read as Latin-1 with or without it.)
QByteArray IniDocument::readingKept(QByteArray edited) const
{
    const bool marked = m_bytes.startsWith(byteOrderMark);
    if (!textIsUtf8 && marked != edited.startsWith(byteOrderMark))
        return IniDocument(edited).withValuesInEscapes(marked);
    return edited;
}

QByteArray IniDocument::withValuesInEscapes(bool readAsMarked) const
{
    QByteArray result = m_bytes;
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
        const char* value = m_bytes.constData() + it->valueStart;
        const qsizetype size = it->lineEnd - it->valueStart;
        if (std::all_of(value, value + size, [](char c) { return static_cast<uchar>(c) < 0x80; }))
            continue;
        QByteArray rewritten;
        QString text;
        QStringList list;
        ValueUnescaper(value, size, readAsMarked, &rewritten).run(text, list);
        result.replace(static_cast<int>(it->valueStart), static_cast<int>(size), rewritten);
    }
    return result;
}

QByteArray IniDocument::wellFormedLines() const
{
    const QByteArray eol = lineBreak();
    // The lines of each section name, in the order in which the names first occur; [General] first.
    std::vector<QString> names{QString()};
    QHash<QString, std::vector<int>> linesOf;
    for (int i = 0; i < static_cast<int>(m_entries.size()); ++i) {
        const Entry& entry = m_entries[i];
        if (entry.lineStart == m_openTail)
            continue;
        const QString& name = m_sections[entry.section].name;
        auto lines = linesOf.find(name);
        if (lines == linesOf.end()) {
            if (!name.isEmpty())
                names.push_back(name);
            lines = linesOf.insert(name, {});
        }
        lines->push_back(i);
    }
    QByteArray result;
    for (const QString& name : names) {
        const auto lines = linesOf.constFind(name);
        if (lines == linesOf.constEnd())
            continue;
        if (!result.isEmpty())
            result += eol;
        result += headerOf(name) + eol;
        for (const int i : *lines) {
            const Entry& entry = m_entries[i];
            result.append(m_bytes.constData() + entry.lineStart,
                          static_cast<int>(entry.lineEnd - entry.lineStart));
            result += eol;
        }
    }
    // A last line with a quote or an escape open stays last, as nothing may follow it.
    if (m_openTail >= 0 && !m_openTailIsHeader && !m_entries.empty() &&
        m_entries.back().lineStart == m_openTail) {
        const Entry& entry = m_entries.back();
        if (!result.isEmpty())
            result += eol;
        result += headerOf(m_sections[entry.section].name) + eol;
        result.append(m_bytes.constData() + entry.lineStart,
                      static_cast<int>(entry.lineEnd - entry.lineStart));
    }
    return result;
}

} // namespace Norvane::App::detail
