// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include "FleetSummary.h"

#include "RecordReader.h"

#include <simdjson.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>

namespace OpenglCheck {

namespace {

// A partial summary read for --merge, whole: within the memory a summary itself may take.
constexpr std::size_t maxSummaryBytes = std::size_t(256) << 20;

// A group's values, unambiguously: for each, a presence byte, its length in 4 bytes, its bytes.
void appendValue(std::string& key, std::optional<std::string_view> value)
{
    // The first byte tells a missing value ('\0', nothing after it) from a present one ('\1', then
    // length and bytes), so a null and an empty string give different groups.
    if (!value) {
        key += '\0';
        return;
    }
    // Values that agree in their first maxValueBytes bytes fall into one group. The cut also keeps
    // the length well within the 4 bytes written below.
    const std::string_view cut = value->substr(0, FleetSummary::maxValueBytes);
    key += '\1';
    // The length goes in with the machine's own byte order, which decodedValues reads back in the
    // same process. With it the values "ab", "c" and "a", "bc" give different keys, which plain
    // joining would not.
    const std::uint32_t length = std::uint32_t(cut.size());
    key.append(reinterpret_cast<const char*>(&length), sizeof length);
    key.append(cut.data(), cut.size());
}

// The inverse of appendValue, called count times over one key. The result has exactly count
// entries, so summaryJson can index it by key position.
std::vector<std::optional<std::string>> decodedValues(const std::string& key, std::size_t count)
{
    std::vector<std::optional<std::string>> values;
    std::size_t pos = 0;
    for (std::size_t i = 0; i < count && pos < key.size(); ++i) {
        if (key[pos++] == '\0') {
            values.emplace_back();
            continue;
        }
        // Copied rather than cast, since the length can start at any offset in the key and need
        // not be aligned.
        std::uint32_t length = 0;
        std::memcpy(&length, key.data() + pos, sizeof length);
        pos += sizeof length;
        values.emplace_back(key.substr(pos, length));
        pos += length;
    }
    // A key that held fewer than count values is filled up with empty optionals.
    values.resize(count);
    return values;
}

// Reads a summary into simdjson's padded buffer. Any result but true leaves the buffer as the
// caller passed it.
bool readWholeFile(const std::string& path, std::size_t maxBytes, simdjson::padded_string& into,
                   std::string& error)
{
    const Norvane::detail::OpenedFile file = openFleetFile(path, error);
    if (file.status != Norvane::detail::OpenedFile::Status::Opened)
        return false;
    QByteArray bytes;
    // A file whose size is already over the limit is refused before anything is read. The limit
    // goes to readAtMost as well, since a file can grow after its size was taken.
    switch (file.info.st_size > qint64(maxBytes)
                ? Norvane::detail::ReadResult::TooLarge
                : Norvane::detail::readAtMost(file.fd.get(), qint64(maxBytes), file.info.st_size, bytes)) {
    case Norvane::detail::ReadResult::Whole:
        // padded_string copies the bytes and adds the spare room behind them that simdjson may
        // read into past the end of the text.
        into = simdjson::padded_string(bytes.constData(), std::size_t(bytes.size()));
        return true;
    case Norvane::detail::ReadResult::TooLarge:
        error = "larger than a summary can be";
        return false;
    case Norvane::detail::ReadResult::ReadError:
        break;
    }
    // Reached only by a failed read, so errno still belongs to it; put no other call in between.
    error = std::strerror(errno);
    return false;
}

} // namespace

FleetSummary::FleetSummary(std::vector<FleetKey> keys, bool deferIds)
    : m_keys(std::move(keys)), m_deferIds(deferIds)
{}

// Adds reports to the group of an encoded key, making the group if there is room. Null means that
// the limit is reached and the reports went to m_overflow. A pointer into an unordered_map stays
// valid when the map grows, as only iterators are lost by a rehash.
FleetSummary::Counted* FleetSummary::count(const std::string& groupKey, std::uint64_t reports)
{
    auto found = m_groups.find(groupKey);
    // Looked up before the limit is tested, so groups that exist go on counting exactly once the
    // map is full.
    if (found != m_groups.end()) {
        found->second.count += reports;
        return &found->second;
    }
    if (m_groups.size() >= maxGroups) {
        m_overflow += reports;
        return nullptr;
    }
    return &m_groups.emplace(groupKey, Counted{reports, {}}).first->second;
}

void FleetSummary::add(const FleetRecord& record)
{
    // A report without an id has nothing to compare later, so it is counted at once even in a
    // summary that defers.
    const bool deferred = m_deferIds && !record.reportId.empty();
    // The empty id must not reach m_ids: the second report without one would pass for a duplicate
    // of the first. The insertion is also the test, returning false for an id seen before.
    if (record.reportId.empty()) {
        ++m_withoutId;
    } else if (!deferred && !m_ids.insert(record.reportId)) {
        ++m_duplicates;
        return;
    }
    // One buffer serves all reports, so that not every report allocates a new key. It is valid
    // only until the next add.
    m_scratch.clear();
    for (const FleetKey key : m_keys) {
        const std::string_view value = record.keys[std::size_t(key)];
        appendValue(m_scratch, value.empty() ? std::nullopt : std::optional<std::string_view>(value));
    }
    if (deferred) {
        // Adding 0 makes the group without counting the report: absorb raises the count once the
        // id proves new. With a full map the 0 leaves m_overflow unchanged, so the branch below
        // counts the report itself.
        Counted* group = count(m_scratch, 0);
        if (group) {
            group->deferredIds.push_back(ReportIdSet::hashOf(record.reportId));
        } else {
            ++m_reports; // in "(other)", judged here
            ++m_overflow;
        }
        return;
    }
    ++m_reports;
    count(m_scratch, 1);
}

// Judges the part's deferred ids against this summary's. Say a group has count 1 (a report without
// an id) and two deferred ids, one of them known here: newIds is 1, one duplicate is noted, the
// group gains 2, and m_reports gains 1 here and 1 from the part's counter below.
void FleetSummary::absorb(FleetSummary&& part)
{
    for (auto& group : part.m_groups) {
        std::uint64_t newIds = 0;
        for (const std::uint64_t id : group.second.deferredIds) {
            // Inserting while judging also catches an id repeated within the part, or in another
            // part absorbed earlier.
            if (m_ids.insertHash(id))
                ++newIds;
            else
                ++m_duplicates;
        }
        // The part's own count holds its reports without an id (already in its m_reports).
        if (group.second.count + newIds > 0)
            count(group.first, group.second.count + newIds);
        m_reports += newIds;
    }
    // These reports are already in the part's m_reports, so the total and the "(other)" group stay
    // in step.
    m_overflow += part.m_overflow;
    m_reports += part.m_reports;
    m_duplicates += part.m_duplicates;
    m_withoutId += part.m_withoutId;
    m_skipped += part.m_skipped;
    // Only the groups are released, the counters keep their values: a part is to be absorbed once.
    part.m_groups.clear();
}

// Touches no counter but the group's (or m_overflow). The caller adds the totals with addCounts,
// or shares would be taken of too small a whole.
void FleetSummary::addGroup(const std::vector<std::optional<std::string>>& values, std::uint64_t reports)
{
    std::string key;
    for (const auto& value : values)
        appendValue(key, value ? std::optional<std::string_view>(*value) : std::nullopt);
    count(key, reports);
}

void FleetSummary::addCounts(std::uint64_t reports, std::uint64_t duplicates, std::uint64_t withoutId)
{
    m_reports += reports;
    m_duplicates += duplicates;
    m_withoutId += withoutId;
}

std::vector<FleetSummary::Group> FleetSummary::groups() const
{
    std::vector<Group> result;
    // One more than the map holds, for "(other)".
    result.reserve(m_groups.size() + 1);
    for (const auto& group : m_groups)
        result.push_back({decodedValues(group.first, m_keys.size()), group.second.count});
    // No two groups have the same values, so the second comparison settles every tie and the
    // output doesn't depend on the map's order. An empty optional sorts before any value.
    std::sort(result.begin(), result.end(), [](const Group& a, const Group& b) {
        return a.count != b.count ? a.count > b.count : a.values < b.values;
    });
    // Appended after the sorting, so "(other)" comes last however large it is.
    if (m_overflow > 0) {
        Group other{std::vector<std::optional<std::string>>(m_keys.size(), std::string("(other)")),
                    m_overflow};
        result.push_back(std::move(other));
    }
    return result;
}

std::string jsonString(std::string_view text)
{
    std::string out = "\"";
    for (const char c : text) {
        // Where char is signed, the bytes of a UTF-8 sequence are negative and would pass the test
        // for control characters below; as unsigned they are copied unchanged.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte == 0x7f) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + '"';
}

std::string summaryJson(const FleetSummary& summary)
{
    // The 1 is the version that mergeSummaryFile insists on. Names and layout written here must
    // change together with what it reads.
    std::string out = "{\"fleetSummary\": 1, \"by\": [";
    for (std::size_t i = 0; i < summary.keys().size(); ++i)
        out += (i ? ", " : "") + jsonString(fleetKeyName(summary.keys()[i]));
    out += "], \"reports\": " + std::to_string(summary.reports()) +
           ", \"duplicates\": " + std::to_string(summary.duplicates()) +
           ", \"withoutId\": " + std::to_string(summary.withoutId()) +
           ", \"skipped\": " + std::to_string(summary.skipped()) + ", \"groups\": [";
    const auto groups = summary.groups();
    for (std::size_t g = 0; g < groups.size(); ++g) {
        out += g ? ",\n" : "\n";
        out += "{\"count\": " + std::to_string(groups[g].count);
        for (std::size_t i = 0; i < summary.keys().size(); ++i) {
            const auto& value = groups[g].values[i];
            // A missing value is written as null, not as "", and is read back as an empty
            // optional.
            out += ", " + jsonString(fleetKeyName(summary.keys()[i])) + ": " +
                   (value ? jsonString(*value) : std::string("null"));
        }
        out += '}';
    }
    return out + "\n]}\n";
}

std::string summaryCsv(const FleetSummary& summary)
{
    const auto field = [](std::string_view text) {
        // A cell that a spreadsheet would take for a formula (OWASP's "CSV injection": a renderer
        // or an application name is the sender's text) is written as text: a quote first.
        const bool formula =
            !text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos;
        if (!formula && text.find_first_of(",\"\r\n") == std::string_view::npos)
            return std::string(text);
        // Both cases end up in quotes, with inner quotes doubled: =1+1 becomes "'=1+1" and a"b
        // becomes "a""b".
        std::string quoted = formula ? "\"'" : "\"";
        for (const char c : text)
            quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
        return quoted + '"';
    };
    std::string out;
    for (const FleetKey key : summary.keys())
        out += std::string(fleetKeyName(key)) + ',';
    out += "count\r\n";
    for (const auto& group : summary.groups()) {
        // The comma after each value is right even for the last one, as the count follows. A
        // missing value is an empty cell.
        for (const auto& value : group.values)
            out += (value ? field(*value) : std::string()) + ',';
        out += std::to_string(group.count) + "\r\n";
    }
    return out;
}

bool mergeSummaryFile(const std::string& path, FleetSummary& summary, std::string& error)
{
    simdjson::padded_string bytes;
    if (!readWholeFile(path, maxSummaryBytes, bytes, error))
        return false;
    // The elements and string views used below point into the parser's own buffers, so it must
    // live, and parse nothing else, until the last group is added.
    simdjson::dom::parser parser;
    simdjson::dom::object root;
    if (const auto failure = parser.parse(bytes).get_object().get(root)) {
        error = std::string("not a summary: ") + simdjson::error_message(failure);
        return false;
    }
    int64_t version = 0;
    simdjson::dom::array by, groups;
    // Each get returns an error code that is non-zero on failure, so a missing field or one of the
    // wrong type ends here too.
    if (root["fleetSummary"].get_int64().get(version) || version != 1 || root["by"].get_array().get(by) ||
        root["groups"].get_array().get(groups)) {
        error = "not a summary of opengl-check fleet summary --json";
        return false;
    }
    std::vector<FleetKey> keys;
    for (simdjson::dom::element name : by) {
        std::string_view text;
        FleetKey key;
        if (name.get_string().get(text) || !fleetKeyOfName(text, key)) {
            error = "not a summary: an unknown key in \"by\"";
            return false;
        }
        keys.push_back(key);
    }
    // The order counts as well: "cause,driver" is refused for a summary by "driver,cause", since a
    // group's encoded key holds its values by position.
    if (keys != summary.keys()) {
        error = "its keys (\"by\") differ from those of the summary";
        return false;
    }
    // Every count is checked before any is added: a summary that is refused adds nothing. Its
    // counters are whole numbers that, added to the summary's, do not wrap, and its groups hold
    // no more reports than it counted (so no group's share exceeds the whole).
    std::uint64_t counts[4] = {};
    const char* const counterNames[4] = {"reports", "duplicates", "withoutId", "skipped"};
    const std::uint64_t sofar[4] = {summary.reports(), summary.duplicates(), summary.withoutId(),
                                    summary.skipped()};
    for (int i = 0; i < 4; ++i) {
        if (root[counterNames[i]].get_uint64().get(counts[i])) {
            error = std::string("not a summary: \"") + counterNames[i] + "\" is no count of reports";
            return false;
        }
        // Tested by subtraction because the sum itself would wrap: with 5 left below the maximum,
        // a count of 6 is refused.
        if (counts[i] > std::numeric_limits<std::uint64_t>::max() - sofar[i]) {
            error = std::string("its \"") + counterNames[i] + "\" would make the total overflow";
            return false;
        }
    }
    std::uint64_t inGroups = 0;
    for (simdjson::dom::element group : groups) {
        uint64_t count = 0;
        if (group["count"].get_uint64().get(count)) {
            error = "not a summary: a group without a count";
            return false;
        }
        // inGroups never exceeds counts[0], so the difference cannot wrap. With 10 reports and
        // groups of 6 and 5, the second is refused, as 5 is more than the 4 left.
        if (count > counts[0] - inGroups) {
            error = "not a summary: its groups hold more reports than its \"reports\"";
            return false;
        }
        inGroups += count;
    }
    std::vector<std::optional<std::string>> values(keys.size());
    for (simdjson::dom::element group : groups) {
        uint64_t count = 0;
        if (group["count"].get_uint64().get(count))
            return false; // checked above
        for (std::size_t i = 0; i < keys.size(); ++i) {
            std::string_view text;
            // Null, an absent member and a value that is no string all become a missing value. The
            // reset is needed because the vector is reused and still holds the previous group's
            // text.
            if (group[fleetKeyName(keys[i])].get_string().get(text))
                values[i].reset();
            else
                values[i] = std::string(text);
        }
        summary.addGroup(values, count);
    }
    summary.addCounts(counts[0], counts[1], counts[2]);
    summary.addSkipped(counts[3]);
    return true;
}

} // namespace OpenglCheck
