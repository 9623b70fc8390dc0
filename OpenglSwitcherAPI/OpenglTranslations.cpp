// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include <OpenglSwitcherAPI/OpenglTranslations.h>

#include "BlockListFile_p.h"
#include "ShippedCatalogues_p.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QThread>
#include <QTranslator>

#include <boost/throw_exception.hpp>

#include <stdexcept>
#include <utility>

namespace Norvane::App {

namespace {

// The translators this library installed carry these names, so that the next call finds and
// replaces them without any state of the library's own: they are children of the application.
const QString dialogTextsName = QStringLiteral("OpenglSwitcherAPI dialog texts");
const QString qtBaseTextsName = QStringLiteral("OpenglSwitcherAPI qtbase texts");

// Qt's qtbase catalogues are a few hundred KiB; anything far larger at that path is not one.
constexpr qint64 maxQtBaseCatalogueBytes = 16 * 1024 * 1024;

// A translator that owns the bytes it translates from: QTranslator reads a catalogue loaded from
// memory in place for as long as it lives.
class OwningTranslator : public QTranslator
{
public:
    OwningTranslator(const QString& name, QObject* parent) : QTranslator(parent) { setObjectName(name); }

    bool loadBytes(QByteArray bytes, const QString& directory)
    {
        m_bytes = std::move(bytes);
        return load(reinterpret_cast<const uchar*>(m_bytes.constData()), int(m_bytes.size()), directory);
    }

private:
    QByteArray m_bytes;
};

const detail::ShippedCatalogue* shippedCatalogue(const QString& language)
{
    for (std::size_t i = 0; i < detail::shippedCatalogueCount; ++i)
        if (language.compare(QLatin1String(detail::shippedCatalogues[i].language), Qt::CaseInsensitive) == 0)
            return &detail::shippedCatalogues[i];
    return nullptr;
}

// English is the language the texts are written in: it has no catalogue, yet is a language the
// user ranked like any other.
bool isSourceLanguage(const QString& name)
{
    return name.section(QLatin1Char('_'), 0, 0).compare(QLatin1String("en"), Qt::CaseInsensitive) == 0;
}

// Qt's order: each of the locale's UI languages from its full name down to its language alone,
// up to English, which the user then prefers to every language after it. A name tried already
// on the way down from one before it is not tried again: Qt 6.11 lists "zh_Hant" and a bare "zh"
// after "zh_TW" (earlier Qt does not), and that "zh" is Taiwan's language alone, not the
// Simplified Chinese that a bare "zh" of the user's own stands for.
// The names come from the environment and only ever meet the fixed table of shipped languages.
const detail::ShippedCatalogue* catalogueFor(const QLocale& locale)
{
    const QStringList uiLanguages = locale.uiLanguages();
    QStringList tried;
    for (QString name : uiLanguages) {
        name.replace(QLatin1Char('-'), QLatin1Char('_'));
        if (isSourceLanguage(name))
            return nullptr;
        if (tried.contains(name, Qt::CaseInsensitive))
            continue;
        // Simplified Chinese is shipped as zh_CN; Singapore's and Malaysia's (zh_SG, zh_Hans_MY)
        // name neither zh_CN nor a plain zh_Hans entry of the table, yet read the same script.
        const bool simplifiedChinese =
            name.startsWith(QLatin1String("zh")) && QLocale(name).script() == QLocale::SimplifiedHanScript;
        for (;;) {
            if (const detail::ShippedCatalogue* catalogue = shippedCatalogue(name))
                return catalogue;
            tried.append(name);
            const int cut = name.lastIndexOf(QLatin1Char('_'));
            if (cut <= 0)
                break;
            name.truncate(cut);
        }
        if (simplifiedChinese)
            if (const detail::ShippedCatalogue* catalogue = shippedCatalogue(QStringLiteral("zh_CN")))
                return catalogue;
    }
    return nullptr;
}

QString qtTranslationsPath()
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
#else
    return QLibraryInfo::location(QLibraryInfo::TranslationsPath);
#endif
}

// Qt's own catalogue for the language the library matched (a name of its table, never one from
// the environment): qtbase_pt_BR.qm, else qtbase_pt.qm. Only a regular file of bounded size is
// read, without blocking on anything else that may sit at the path.
QTranslator* loadQtBaseTexts(const QString& language, QObject* owner)
{
    const QString directory = qtTranslationsPath();
    if (directory.isEmpty())
        return nullptr;
    QString name = language;
    for (;;) {
        const QString path = QDir(directory).filePath(QStringLiteral("qtbase_%1.qm").arg(name));
        QByteArray bytes;
        if (BlockList::readDevicesListFile(path, maxQtBaseCatalogueBytes, bytes) ==
            BlockList::ListFileError::NoError) {
            auto* translator = new OwningTranslator(qtBaseTextsName, owner);
            if (translator->loadBytes(std::move(bytes), directory))
                return translator;
            delete translator;
        }
        const int cut = name.lastIndexOf(QLatin1Char('_'));
        if (cut <= 0)
            return nullptr;
        name.truncate(cut);
    }
}

// Puts replacement (may be null) where the translator of that name was: the new one goes in
// before the old one leaves, so the application never passes through a state without either.
void replaceTranslator(QCoreApplication* application, const QString& name, QTranslator* replacement)
{
    const QList<QTranslator*> previous =
        application->findChildren<QTranslator*>(name, Qt::FindDirectChildrenOnly);
    if (replacement)
        QCoreApplication::installTranslator(replacement);
    for (QTranslator* translator : previous)
        if (translator != replacement) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
}

} // namespace

bool InstallOpenglTranslations(const QLocale& locale, OpenglTranslationsOption option)
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application)
        boost::throw_exception(
            std::logic_error("InstallOpenglTranslations: called before the QCoreApplication exists"),
            BOOST_CURRENT_LOCATION);
    if (QThread::currentThread() != application->thread())
        boost::throw_exception(
            std::logic_error("InstallOpenglTranslations: must be called on the GUI thread"),
            BOOST_CURRENT_LOCATION);

    const detail::ShippedCatalogue* catalogue = catalogueFor(locale);
    QTranslator* dialogTexts = nullptr;
    QTranslator* qtBaseTexts = nullptr;
    if (catalogue) {
        auto* translator = new OwningTranslator(dialogTextsName, application);
        // The bytes are the library's own and live as long as it does: no copy is needed, but
        // the translator's owning form keeps one code path for both kinds.
        if (translator->loadBytes(
                QByteArray::fromRawData(reinterpret_cast<const char*>(catalogue->data), int(catalogue->size)),
                QString())) {
            dialogTexts = translator;
            if (option == WithQtBaseTexts)
                qtBaseTexts = loadQtBaseTexts(QString::fromLatin1(catalogue->language), application);
        } else {
            delete translator;
        }
    }
    replaceTranslator(application, qtBaseTextsName, qtBaseTexts);
    replaceTranslator(application, dialogTextsName, dialogTexts);
    return dialogTexts != nullptr;
}

QStringList OpenglSupportedLanguages()
{
    QStringList languages;
    for (std::size_t i = 0; i < detail::shippedCatalogueCount; ++i)
        languages << QString::fromLatin1(detail::shippedCatalogues[i].language);
    return languages;
}

} // namespace Norvane::App
