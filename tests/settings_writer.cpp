// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

// Writes COUNT keys PREFIX/k0 ... (values 1 ... COUNT) into FILE, one write each, with QSettings
// (as a host does) or with the settings store: the other side of the concurrent-writers test.
//   settings_writer qsettings|store FILE PREFIX COUNT

#include <host/IniSettingsManager.h>

#include <QCoreApplication>
#include <QSettings>

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5)
        return 2;
    const QString& file = args.at(2);
    const QString& prefix = args.at(3);
    const int count = args.at(4).toInt();
    try {
        if (args.at(1) == QLatin1String("qsettings")) {
            for (int i = 0; i < count; ++i) {
                QSettings settings(file, QSettings::IniFormat);
                settings.setValue(QStringLiteral("%1/k%2").arg(prefix).arg(i), i + 1);
                settings.sync();
                if (settings.status() != QSettings::NoError) {
                    std::fprintf(stderr, "QSettings could not write %s\n", qPrintable(file));
                    return 1;
                }
            }
        } else {
            Norvane::App::IniSettingsManager store(file);
            for (int i = 0; i < count; ++i)
                store.SetInt(QStringLiteral("%1/k%2").arg(prefix).arg(i).toStdString(), i + 1);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
