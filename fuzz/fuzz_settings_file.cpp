// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

// Arbitrary settings files: the store reads every key as a fresh QSettings does, and a change of
// one key (set to a number, or removed) that the store accepts leaves a file in which QSettings
// reads the new value and every other key as before.

#include "IniDocument.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <functional>

using Norvane::App::detail::IniDocument;

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

// QSettings keeps what it read under a file's name for the rest of the process, and what it reads
// of a section can depend on its lookups before: every question gets a QSettings of its own, on
// a file of a new name.
QVariant askQSettings(const QByteArray& bytes, const std::function<QVariant(const QSettings&)>& question)
{
    // In memory where there is a place for it: the files are many and short-lived.
    static QTemporaryDir dir(QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                                 ? QStringLiteral("/dev/shm/fuzz_settings_file-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/fuzz_settings_file-XXXXXX"));
    static int files = 0;
    require(dir.isValid());
    const QString path = dir.filePath(QString::number(++files));
    {
        QFile file(path);
        require(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    }
    QVariant answer;
    {
        const QSettings settings(path, QSettings::IniFormat);
        answer = question(settings);
    }
    QFile::remove(path);
    return answer;
}

struct Lookup
{
    bool contains = false;
    QVariant value;
    bool operator==(const Lookup& other) const { return contains == other.contains && value == other.value; }
};

// A key that has a value is there; only for one without a value is contains() asked on its own.
Lookup lookUp(const QByteArray& bytes, const QString& key)
{
    Lookup lookup;
    lookup.value = askQSettings(bytes, [&key](const QSettings& settings) { return settings.value(key); });
    lookup.contains = lookup.value.isValid() || askQSettings(bytes, [&key](const QSettings& settings) {
                                                    return settings.contains(key);
                                                }).toBool();
    return lookup;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::uint8_t flags = data[0];
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), static_cast<int>(size - 1));
    const IniDocument document(bytes);
    // Stored variants are QSettings' own business (the store reads only numbers from them), and
    // QSettings would allocate whatever their count fields ask for.
    if (bytes.contains("Variant(") || bytes.contains("DateTime("))
        return 0;

    QStringList keys = askQSettings(bytes, [](const QSettings& settings) { return settings.allKeys(); })
                           .toStringList()
                           .mid(0, 4);
    keys << QStringLiteral("openglFailureCount") << QStringLiteral("a") << QStringLiteral("a/b");
    keys.removeDuplicates();
    for (const QString& key : keys) {
        if (key.isEmpty() || IniDocument::normalizedKey(key) != key)
            continue;
        const Lookup reference = lookUp(bytes, key);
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
    for (const QString& other : keys)
        if (other != key && !other.isEmpty() && IniDocument::normalizedKey(other) == other)
            require(lookUp(changed, other) == lookUp(bytes, other));
    return 0;
}
