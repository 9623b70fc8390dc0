// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

// Arbitrary settings files: the store reads every key as a fresh QSettings does, and a change of
// one key (set to a number, or removed) that the store accepts leaves a file in which QSettings
// reads the new value and every other key as before.
//
// It reads the first 300 bytes of an input (short files), since every lookup costs a QSettings and
// a file of its own. QSettings keeps the files it read in a process-wide cache, so nearly every
// input ends with other allocations than it began with, and libFuzzer's check for leaks after
// each input would run LeakSanitizer and then the input again, every time (more than half of the
// fuzzer's time): this fuzzer is checked for leaks once, when it ends, which fails the run all the
// same.

#include "FuzzerFlags.h"
#include "IniDocument_p.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>

#include <fcntl.h>
#include <unistd.h>

using Norvane::App::detail::IniDocument;

namespace {

constexpr std::size_t maxInputBytes = 300;

void require(bool condition)
{
    if (!condition)
        std::abort();
}

// QSettings keeps what it read under a file's name for the rest of the process, and what it reads
// of a section can depend on its lookups before: every question gets a QSettings of its own, on
// a file of a new name.
void askQSettings(const QByteArray& bytes, const std::function<void(const QSettings&)>& question)
{
    // In memory where there is a place for it: the files are many and short-lived.
    static QTemporaryDir dir(QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                                 ? QStringLiteral("/dev/shm/fuzz_settings_file-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/fuzz_settings_file-XXXXXX"));
    static int files = 0;
    require(dir.isValid());
    const QString path = dir.filePath(QString::number(++files));
    const QByteArray encodedPath = QFile::encodeName(path);
    // The file's own writing and removal are plain system calls: QFile's would ask for the
    // file's state on every step, and the fuzzer spends its time in file operations.
    const int fd = ::open(encodedPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    require(fd >= 0);
    require(::write(fd, bytes.constData(), static_cast<size_t>(bytes.size())) == bytes.size());
    require(::close(fd) == 0);
    {
        const QSettings settings(path, QSettings::IniFormat);
        question(settings);
    }
    require(::unlink(encodedPath.constData()) == 0);
}

struct Lookup
{
    bool contains = false;
    QVariant value;
    bool operator==(const Lookup& other) const { return contains == other.contains && value == other.value; }
};

// A key that has a value is there; only for one without a value is contains() asked, and on a
// QSettings of its own: after value(), the same QSettings can find a key that a fresh one does not
// ([x\y] with c=, then [x] with y\c=: contains("x/y/c") is true only after value() of it).
Lookup lookUp(const QByteArray& bytes, const QString& key)
{
    Lookup lookup;
    askQSettings(bytes, [&key, &lookup](const QSettings& settings) { lookup.value = settings.value(key); });
    lookup.contains = lookup.value.isValid();
    if (!lookup.contains)
        askQSettings(
            bytes, [&key, &lookup](const QSettings& settings) { lookup.contains = settings.contains(key); });
    return lookup;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzing::setDefaultFlags(argc, argv, {fuzzing::maxLenFlag(maxInputBytes), "-detect_leaks=0"});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    size = std::min(size, maxInputBytes);
    if (size < 1)
        return 0;
    const std::uint8_t flags = data[0];
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), static_cast<int>(size - 1));
    const IniDocument document(bytes);
    // Stored variants are QSettings' own business (the store reads only numbers from them), and
    // QSettings would allocate whatever their count fields ask for.
    if (bytes.contains("Variant(") || bytes.contains("DateTime("))
        return 0;

    QStringList keys;
    askQSettings(bytes, [&keys](const QSettings& settings) { keys = settings.allKeys().mid(0, 4); });
    keys << QStringLiteral("openglFailureCount") << QStringLiteral("a") << QStringLiteral("a/b");
    keys.removeDuplicates();
    // What a fresh QSettings reads of each key in the file as it came, asked once: the change
    // below is held against the same answers.
    QHash<QString, Lookup> before;
    for (const QString& key : keys) {
        if (key.isEmpty() || IniDocument::normalizedKey(key) != key)
            continue;
        const Lookup& reference = before[key] = lookUp(bytes, key);
        require(document.contains(key) == reference.contains);
        bool numberThere = false;
        bool numberHere = false;
        const int there = reference.value.toInt(&numberThere);
        const int here = document.value(key).toInt(&numberHere);
        require(numberThere == numberHere && (!numberHere || there == here));
    }

    if (document.isMalformed())
        return 0;
    const QString& key = keys.at((flags >> 1) % keys.size());
    if (key.isEmpty() || IniDocument::normalizedKey(key) != key)
        return 0;
    const int newValue = static_cast<int>(flags >> 2) - 8;
    const int* value = (flags & 1) ? nullptr : &newValue;
    const QByteArray changed = value ? document.withInt(key, *value) : document.withoutKey(key);
    if (!IniDocument::changesOnly(document, IniDocument(changed), key, value))
        return 0; // the store keeps such a file aside and starts a new one
    const Lookup now = lookUp(changed, key);
    require(now.contains == (value != nullptr));
    if (value) {
        bool ok = false;
        require(now.value.toInt(&ok) == newValue && ok);
    }
    // One other key, chosen by the input, must read as it did: every question costs a QSettings
    // and a file of its own, and the fuzzer comes to each choice by changing the input.
    QStringList others;
    for (const QString& other : keys)
        if (other != key && before.contains(other))
            others << other;
    if (!others.isEmpty()) {
        const QString& other = others.at(static_cast<int>(qHashBits(bytes.constData(), bytes.size(), 0) %
                                                          static_cast<uint>(others.size())));
        require(lookUp(changed, other) == before.value(other));
    }
    return 0;
}
