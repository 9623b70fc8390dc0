/*
 * Parses the bytes of an INI settings file under the reading rules of QSettings and answers
 * lookups and single-key edits on them. Parsing cuts the bytes into logical lines and records
 * sections and entries as offsets into the unchanged buffer; a value is unescaped when it is asked
 * for. A lookup picks the one section that QSettings would consult, takes the last entry there
 * with that key, then turns its text into a QVariant. The edits use the same lookup and offsets to
 * splice a copy of the bytes, so the document stays as it was and a caller parses the result anew
 * to see the change.
 */
#include "IniDocument.h"

#include <QDataStream>
#include <QIODevice>
#include <QStringList>

#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
#include <QStringDecoder>
#endif

#include <algorithm>
#include <cstring>

namespace Norvane::App::detail {
namespace {

// Qt 5 reads the bytes of keys and values as Latin-1 and leaves a UTF-8 byte-order mark in the
// first key; Qt 6 reads them as UTF-8 and skips the mark. The store must read as the QSettings
// beside it does, or it would not find the lines that QSettings finds.
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
constexpr bool textIsUtf8 = true;
#else
constexpr bool textIsUtf8 = false;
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

bool isLineBreak(char c)
{
    return c == '\n' || c == '\r';
}

// The range from '\t' to '\r' also takes in line feed, vertical tab and form feed, whatever the
// locale.
bool isAsciiSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Gives -1 for anything but a hex digit, which callers test with >= 0, since 0 is a digit's value.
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

// One byte becomes one character, so an index into the text is also an index into the bytes; the
// Qt 5 branch of unescapedKey relies on that to read its digits from the raw data.
QString latin1(const char* data, qsizetype size)
{
    return QString::fromLatin1(data, static_cast<int>(size));
}

// With UTF-8, several bytes can become one character, so indexes into the result must not be used
// on the bytes.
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
    // Offsets into the whole data; end lies before the line break or ';' that closed the line.
    qsizetype start = 0;
    qsizetype end = 0;
    qsizetype equals = -1; // the first '=' outside quotes
    // True when the data ran out inside quotes: the other ways to end a line need the quotes
    // closed.
    bool quoteOpen = false;
};

// Reads from pos and moves pos to the end of the line. False means that the data is used up.
// Comments are passed over within the call: in "; note\nx=1" the start moves from 0 to 7, and the
// line returned is "x=1" with its '=' at 8.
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
                // The break is handed back, so that the line ends before it; the next call skips
                // it as leading space.
                --i;
                break;
            }
        } else if (c == '\\') {
            // The character after a backslash is consumed unexamined: \" opens no quotes and \;
            // ends no line. Of an escaped two-character break such as \r\n both halves go, or the
            // second would end the line.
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
                // A comment at the start of a line is dropped together with the blanks and breaks
                // after it. With start moved up to i, the next character counts as the first of a
                // line again, so several comments in a row go the same way.
                while (i < size && !isLineBreak(data[i]))
                    ++i;
                while (i < size && isLineSpace(data[i]))
                    ++i;
                start = i;
            } else if (!inQuotes) {
                // The ';' is left for the next call, which finds it at its start and skips the
                // rest as a comment: "a=1;b=2" yields a=1 and nothing for b.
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
        // A '%' as the last character has no digits to follow and stands for itself.
        if (c != QLatin1Char('%') || i == length - 1) {
            result += c;
            ++i;
            continue;
        }
        qsizetype firstDigit = i + 1;
        int digits = 2;
        // Examples: "%20" takes two digits and gives a space, "%U20AC" takes four and gives the
        // character U+20AC. A small 'u' does not select the long form.
        if (text.at(i + 1) == QLatin1Char('U')) {
            ++firstDigit;
            digits = 4;
        }
        // Too few characters are left for the digits: the '%' is kept as text and reading goes on
        // right after it, so "%4" stays "%4".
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
        // Without valid hex digits the '%' is plain text too, and the characters after it are read
        // in their own right: "100%zz" comes out unchanged.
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
    // Must undo what unescapedKey does: "a/b c" becomes "a\b%20c". A backslash in the key is
    // written %5C, because a bare one would be read back as '/'.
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
            // Four digits, highest first (shifts 12, 8, 4, 0), since the reader takes exactly four
            // after %U. A character outside the 16-bit range is written as its two surrogates, one
            // %U for either.
            for (int shift = 12; shift >= 0; shift -= 4)
                result += hexDigits[(c >> shift) & 0xF];
        }
    }
    return result;
}

// Characters before limit came from escapes or quotes, or precede them, and are kept even if
// blank: for "a", an escaped tab and a space, the limit is 2, so the space goes and the tab stays.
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
    ValueUnescaper(const char* data, qsizetype size) : m_data(data), m_size(size) {}

    // Returns true when the value is a list (then in `list`), otherwise the text is in `text`.
    bool run(QString& text, QStringList& list)
    {
        // Appends to text as it goes, item by item. For a, "b,c" the first ',' makes a list and
        // stores a; the second lies in quotes and stays text, so the list is a and b,c.
        bool isList = false;
        bool inQuotes = false;
        // One pair of quotes anywhere in an item turns off chopping for that whole item: "a" b
        // followed by a blank reads as ab with the blank kept.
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
                // None of the simple escapes yields a zero character, so 0 can mean "not one of
                // them"; \0 is taken by the octal branch below.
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
                    // Takes as many hex digits as follow and keeps the low 16 bits: \x12041 gives
                    // 0x2041. A letter a to f right after the escape therefore counts as a digit.
                    // With no digit at all, the \x is dropped and the text goes on.
                    if (hexValue(m_data[i]) >= 0) {
                        ushort value = 0;
                        while (i < m_size && hexValue(m_data[i]) >= 0)
                            value = static_cast<ushort>((value << 4) + hexValue(m_data[i++]));
                        text += QChar(value);
                        chopLimit = text.size();
                        continue;
                    }
                } else if (e >= '0' && e <= '7') {
                    // Octal digits are likewise read without a limit on their number: \101 gives
                    // 1, then 8, then 65, the letter A.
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
                // Reached by a line continuation and by an unknown escape such as \q. Both add
                // nothing to the text, yet the limit moves up, so blanks before them survive the
                // chopping.
                chopLimit = text.size();
            } else if (c == '"') {
                ++i;
                currentIsQuoted = true;
                inQuotes = !inQuotes;
                // Blanks after a closing quote are no part of the value; those before an opening
                // quote have been appended already and stay.
                if (!inQuotes) {
                    skipBlanks(i);
                    chopLimit = text.size();
                }
            } else if (c == ',' && !inQuotes) {
                if (!currentIsQuoted)
                    chopTrailingBlanks(text, chopLimit);
                if (!isList) {
                    isList = true;
                    // The list belongs to the caller and is emptied only here, so without a ','
                    // outside quotes it is left untouched.
                    list.clear();
                }
                list.append(text);
                text.clear();
                currentIsQuoted = false;
                ++i;
                skipBlanks(i);
                chopLimit = text.size();
            } else {
                // Starting at i + 1 takes the current character whatever it is, which lets a ','
                // inside quotes through and makes sure that the loop advances.
                qsizetype j = i + 1;
                while (j < m_size && m_data[j] != '\\' && m_data[j] != '"' && m_data[j] != ',')
                    ++j;
                appendRun(text, i, j);
                i = j;
            }
        }
        if (!endsInEscape && !currentIsQuoted)
            chopTrailingBlanks(text, chopLimit);
        // The last item has no ',' after it and is added here; "a," therefore gives two items, the
        // second empty.
        if (isList)
            list.append(text);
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
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
        text += m_utf8(QByteArrayView(m_data + from, to - from));
#else
        text += latin1(m_data + from, to - from);
#endif
    }

    const char* m_data;
    qsizetype m_size;
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    // The decoder carries an unfinished UTF-8 sequence from one run to the next, so it belongs to
    // one value: a new value needs a new unescaper.
    QStringDecoder m_utf8{QStringDecoder::Utf8};
#endif
};

// QSettings' reading of a value's text: "@ByteArray(...)", "@Variant(...)" and "@DateTime(...)"
// stand for stored types, "@Invalid()" for no value, a leading "@@" for one '@'.
QVariant variantOf(const QString& text)
{
    if (text.startsWith(QLatin1Char('@'))) {
        if (text.endsWith(QLatin1Char(')'))) {
            // The prefix has 11 characters and the ')' one more, hence size - 12:
            // "@ByteArray(abc)" has 15 and leaves 3. Latin-1 turns each character back into one
            // byte.
            if (text.startsWith(QLatin1String("@ByteArray(")))
                return QVariant(text.mid(11, text.size() - 12).toLatin1());
            const bool isDateTime = text.startsWith(QLatin1String("@DateTime("));
            if (isDateTime || text.startsWith(QLatin1String("@Variant("))) {
                // Cuts off the prefix alone, 10 or 9 characters. The closing ')' stays behind the
                // serialized variant, where the stream has no need to read it.
                QByteArray bytes = text.mid(isDateTime ? 10 : 9).toLatin1();
                QDataStream stream(&bytes, QIODevice::ReadOnly);
                // The layout of the serialized data depends on the stream version, so the reader
                // must set the one that belongs to the prefix.
                stream.setVersion(isDateTime ? QDataStream::Qt_5_6 : QDataStream::Qt_4_0);
                QVariant result;
                stream >> result;
                return result;
            }
            // Rectangles, sizes and points are no numbers; their text stands in for them.
            if (text == QLatin1String("@Invalid()"))
                return QVariant();
        }
        // Tested after the typed forms, which begin with a single '@': "@@Invalid()" misses them
        // and gives the text "@Invalid()".
        if (text.startsWith(QLatin1String("@@")))
            return QVariant(text.mid(1));
    }
    // Numbers stay text here too; a caller gets the number through QVariant's own conversion.
    return QVariant(text);
}

QVariant variantOfList(const QStringList& list)
{
    // Stays a string list as long as no item starts with a single '@'. The first one that does
    // turns the whole list into variants, built from the original items: those in strings may have
    // lost an '@' already, and "@@Invalid()" would then be taken for no value.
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

} // namespace

// Sections and entries hold offsets into m_bytes, so the buffer must stay as it is once parse()
// has run.
IniDocument::IniDocument(QByteArray bytes) : m_bytes(std::move(bytes))
{
    parse();
}

// Drops empty parts: "/a//b/" becomes "a/b", and a key of slashes alone becomes empty. Lookups
// compare keys as given and do not normalize them, so that is up to the caller.
QString IniDocument::normalizedKey(const QString& key)
{
    const QStringList parts = key.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return parts.join(QLatin1Char('/'));
}

void IniDocument::parse()
{
    const char* data = m_bytes.constData();
    const qsizetype size = m_bytes.size();
    // Nothing is inserted or removed before this offset, which keeps a skipped byte-order mark at
    // the front of the file.
    m_dataStart = textIsUtf8 && m_bytes.startsWith("\xef\xbb\xbf") ? 3 : 0;
    // Section 0 is the unnamed [General] for keys that stand before any header. A [General] header
    // further down adds another section with an empty name; lookups match sections by name, so
    // they act as one.
    m_sections.assign(1, Section{});
    m_sections.front().headerLineEnd = m_dataStart;
    m_entries.clear();
    m_malformed = false;

    qsizetype pos = m_dataStart;
    LogicalLine line;
    while (readLogicalLine(data, size, pos, line)) {
        const qsizetype length = line.end - line.start;
        if (data[line.start] == '[') {
            Section section;
            // Without a ']' the name runs to the end of the line and the file counts as malformed,
            // but the section is opened all the same, so the entries below it do not fall to the
            // one before. Text after the ']' on that line is ignored.
            const char* found = static_cast<const char*>(std::memchr(data + line.start, ']', length));
            const qsizetype nameEnd = found ? found - data : line.end;
            section.closed = found != nullptr;
            m_malformed = m_malformed || !section.closed;
            QByteArray name(data + line.start + 1, static_cast<int>(nameEnd - line.start - 1));
            name = name.trimmed();
            // [General] in any case keeps the empty name. [%General] is how a section really
            // called General is written; without its '%' it would be taken for the unnamed one.
            if (name.compare("general", Qt::CaseInsensitive) != 0) {
                if (name.compare("%general", Qt::CaseInsensitive) == 0)
                    section.name = latin1(name.constData() + 1, name.size() - 1);
                else
                    section.name = unescapedKey(name.constData(), name.size());
                // The final '/' makes name plus key the full key ("a/" and "b" give "a/b") and
                // keeps section a from matching a key such as "ab/c" by its prefix.
                section.name += QLatin1Char('/');
            }
            section.headerLineEnd = pos;
            m_sections.push_back(section);
            continue;
        }
        if (line.equals < 0) {
            m_malformed = true;
            continue;
        }
        Entry entry;
        entry.section = static_cast<int>(m_sections.size() - 1);
        entry.lineStart = line.start;
        entry.lineEnd = line.end;
        qsizetype keyStart = line.start;
        qsizetype keyEnd = line.equals;
        // The two Qt versions trim keys differently: with UTF-8 text all ASCII white space goes on
        // both sides, otherwise blanks at the end alone.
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
        // valueStart to valueEnd is the part that withInt replaces, without the blanks around it:
        // in "a = 5 " that is offsets 4 to 5, so setting 7 gives "a = 7 ".
        entry.valueStart = line.equals + 1;
        while (entry.valueStart < line.end && isBlank(data[entry.valueStart]))
            ++entry.valueStart;
        entry.valueEnd = line.end;
        while (entry.valueEnd > entry.valueStart && isBlank(data[entry.valueEnd - 1]))
            --entry.valueEnd;
        entry.quoteOpenAtEnd = line.quoteOpen;
        m_entries.push_back(std::move(entry));
    }
}

// A lookup of a key with '/' reads one section only: the last one, in the order of section names,
// that does not come after the key, and only when the key starts with its name. A key without
// '/' reads [General]. Returns the index of a section of that name (0 for [General]), or -1 when
// no section is read.
int IniDocument::sectionConsulted(const QString& key) const
{
    if (!key.contains(QLatin1Char('/')))
        return 0;
    int best = -1;
    for (int i = 1; i < static_cast<int>(m_sections.size()); ++i) {
        const QString& name = m_sections[i].name;
        // A section with an empty name cannot answer a key with '/'.
        if (name.isEmpty() || name > key)
            continue;
        if (best < 0 || name > m_sections[best].name)
            best = i;
    }
    // The closest name may still be no prefix, and then no other section is tried: with [a] and
    // [a\b], the key "a/c" meets "a/b/" as the greatest name before it and is not found, even if
    // [a] holds c.
    if (best < 0 || !key.startsWith(m_sections[best].name))
        return -1;
    return best;
}

const IniDocument::Entry* IniDocument::effectiveEntry(const QString& key) const
{
    const int section = sectionConsulted(key);
    if (section < 0)
        return nullptr;
    const QString& name = m_sections[section].name;
    // Backwards, because the last of several equal keys wins: "a=1" then "a=2" reads 2. Comparing
    // names instead of indexes joins sections that appear more than once. The pointer leads into
    // m_entries and lasts as long as these do.
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it)
        if (m_sections[it->section].name == name && it->key == key)
            return &*it;
    return nullptr;
}

QVariant IniDocument::valueOf(const Entry& entry) const
{
    QString text;
    QStringList list;
    // Reads up to lineEnd and not valueEnd: whether trailing blanks count depends on quotes and
    // escapes, which the unescaper decides.
    ValueUnescaper unescaper(m_bytes.constData() + entry.valueStart, entry.lineEnd - entry.valueStart);
    if (unescaper.run(text, list))
        return variantOfList(list);
    return variantOf(text);
}

// An entry that reads "@Invalid()" is contained although value() gives an invalid QVariant for it,
// as it does for a missing key.
bool IniDocument::contains(const QString& key) const
{
    return effectiveEntry(key) != nullptr;
}

QVariant IniDocument::value(const QString& key) const
{
    const Entry* entry = effectiveEntry(key);
    return entry ? valueOf(*entry) : QVariant();
}

// Looks each entry's key up again instead of taking the entry's own value: a later duplicate or
// another section may answer for it, and an entry that no lookup reaches is left out.
QMap<QString, QVariant> IniDocument::reachableValues() const
{
    QMap<QString, QVariant> values;
    for (const Entry& entry : m_entries)
        if (!values.contains(entry.key))
            if (const Entry* effective = effectiveEntry(entry.key))
                values.insert(entry.key, valueOf(*effective));
    return values;
}

// Goes past the line break, counting \r\n as one but \n\n as two. From the end of an entry this
// also passes a comment behind its value. On a last line without a break it gives the size of the
// data.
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

// The first break in the file decides for all lines that are added; a file without any gets "\n".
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
    const QByteArray number = QByteArray::number(value);
    QByteArray result = m_bytes;
    if (const Entry* entry = effectiveEntry(key)) {
        // Replaces the value's bytes in the entry that lookups find and leaves the rest alone,
        // including earlier duplicates, which stay hidden behind it. For "a=" the range is empty
        // and the number is inserted.
        result.replace(static_cast<int>(entry->valueStart),
                       static_cast<int>(entry->valueEnd - entry->valueStart), number);
        return result;
    }

    const QByteArray eol = lineBreak();
    // The new line goes after the section's last value, or after its last header.
    const auto insertAfterLineAt = [&](qsizetype lineEndPos, const QByteArray& line) {
        // Positions come from m_bytes and fit result because nothing has been changed in it yet:
        // one insertion per call. If the file's last line has no break, the break goes in front of
        // the new line instead of after it.
        const qsizetype at = endOfPhysicalLine(lineEndPos);
        const bool brokenBefore = at > m_dataStart && isLineBreak(m_bytes.at(static_cast<int>(at - 1)));
        result.insert(static_cast<int>(at), brokenBefore ? line + eol : eol + line);
    };
    // Adds the line behind the last entry of any section with this name, so it also works for keys
    // above the first header. Without entries it looks for a header; index 0 is left out since it
    // has none. False means that the section must be created.
    const auto appendToSection = [&](int sectionIndex, const QString& keyInSection) -> bool {
        const QString& name = m_sections[sectionIndex].name;
        const QByteArray line = escapedKey(keyInSection) + '=' + number;
        for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it)
            if (m_sections[it->section].name == name) {
                insertAfterLineAt(it->lineEnd, line);
                return true;
            }
        for (int i = static_cast<int>(m_sections.size()) - 1; i >= 1; --i)
            if (m_sections[i].name == name) {
                const qsizetype headerEnd = m_sections[i].headerLineEnd;
                insertAfterLineAt(headerEnd, line);
                return true;
            }
        return false;
    };

    const int slash = key.indexOf(QLatin1Char('/'));
    if (slash < 0) {
        if (appendToSection(0, key))
            return result;
        // QSettings writes [General] first.
        QByteArray block = "[General]" + eol + escapedKey(key) + '=' + number + eol;
        if (m_bytes.size() > m_dataStart)
            block += eol;
        result.insert(static_cast<int>(m_dataStart), block);
        return result;
    }

    // The line has to go where a lookup will search. With [a\b] present, "a/b/c" is written there
    // as c, its name "a/b/" of 4 characters cut off; in a new [a] as b\c it would not be found.
    const int consulted = sectionConsulted(key);
    if (consulted > 0 && appendToSection(consulted, key.mid(m_sections[consulted].name.size())))
        return result;
    // A new section is named after the part before the first '/': "x/y/z" becomes [x] with y\z.
    const QString sectionName = key.left(slash);
    QByteArray header = escapedKey(sectionName);
    header = header.compare("general", Qt::CaseInsensitive) == 0 ? QByteArrayLiteral("[%General]")
                                                                 : '[' + header + ']';
    if (result.size() > m_dataStart) {
        // Ends an unfinished last line first; the second break then leaves an empty line before
        // the header.
        if (!isLineBreak(result.back()))
            result += eol;
        result += eol;
    }
    result += header + eol + escapedKey(key.mid(slash + 1)) + '=' + number + eol;
    return result;
}

QByteArray IniDocument::withoutKey(const QString& key) const
{
    QByteArray result = m_bytes;
    const int section = sectionConsulted(key);
    if (section < 0)
        return result;
    const QString& name = m_sections[section].name;
    // Removes all entries with this key, since an earlier duplicate would otherwise show up in
    // place of the last. Going backwards keeps the offsets of the lines still to be visited valid.
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
        if (m_sections[it->section].name != name || it->key != key)
            continue;
        // Whole physical lines go, from the indentation to the line break, along with a comment
        // behind the value.
        const qsizetype from = startOfPhysicalLine(it->lineStart);
        const qsizetype to = endOfPhysicalLine(it->lineEnd);
        result.remove(static_cast<int>(from), static_cast<int>(to - from));
    }
    return result;
}

QByteArray IniDocument::wellFormedLines() const
{
    const QByteArray eol = lineBreak();
    QByteArray result;
    std::vector<QString> names;
    // Collects the section names in order of first appearance, passing over sections whose entries
    // all have an open quote. Lines without '=' and comments have no entry and so drop out of the
    // result as well.
    for (const Entry& entry : m_entries) {
        const QString& name = m_sections[entry.section].name;
        if (!entry.quoteOpenAtEnd && std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    }
    // Brings [General] to the front; stable, so the other sections keep their order.
    std::stable_partition(names.begin(), names.end(), [](const QString& name) { return name.isEmpty(); });
    for (const QString& name : names) {
        if (!result.isEmpty())
            result += eol;
        if (name.isEmpty()) {
            result += "[General]";
        } else {
            // Cuts off the '/' that parse() appended. The header is written out anew, so one that
            // lacked its ']' comes out closed: "[a" above "b=1" becomes "[a]".
            const QByteArray escaped = escapedKey(name.left(name.size() - 1));
            result += escaped.compare("general", Qt::CaseInsensitive) == 0 ? QByteArrayLiteral("[%General]")
                                                                           : '[' + escaped + ']';
        }
        result += eol;
        // Entries of sections with the same name come together in file order, so the last
        // duplicate still wins. Their bytes are copied as they stand, which keeps the escapes and
        // quotes of the values.
        for (const Entry& entry : m_entries)
            if (!entry.quoteOpenAtEnd && m_sections[entry.section].name == name)
                result += m_bytes.mid(static_cast<int>(entry.lineStart),
                                      static_cast<int>(entry.lineEnd - entry.lineStart)) +
                          eol;
    }
    return result;
}

} // namespace Norvane::App::detail
