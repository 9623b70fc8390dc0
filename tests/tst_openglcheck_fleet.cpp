// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

// opengl-check fleet and the report fields it reads: the normalised renderer, the os-release ids,
// the shared report; the summary over real reports of the tool, hostile records, gzip, shards and
// threads; and the proposal of entries, with a known best answer and a list that the list tools
// take.

#include "support/LocalHttpServer.h"
#include "support/ToolRunner.h"

#include "EntryProposal.h"
#include "OsRelease.h"
#include "RendererKey.h"
#include "SharedReport.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

using namespace OpenglCheck;

namespace {

// Reprints a JSON text on a single line, since the fleet files of these tests hold one record per
// line. A text that does not parse leaves no usable record, which is why summaryOfRealReports
// checks the result for being empty or "{}" before it adds the line to its fleet.
QByteArray compact(const QString& json)
{
    return QJsonDocument::fromJson(json.toUtf8()).toJson(QJsonDocument::Compact);
}

QByteArray gzipped(const QByteArray& bytes)
{
    z_stream stream = {};
    // compressBound is reckoned for the zlib wrapper, while a gzip header and trailer take a few
    // bytes more. The extra 64 cover that, so that Z_FINISH can end the stream in one call even
    // for input that hardly shrinks.
    QByteArray out(int(compressBound(uLong(bytes.size())) + 64), '\0');
    // 15 is the largest window; adding 16 tells zlib to write a gzip header and trailer in place
    // of its own. Without the 16 the bytes would be a zlib stream and no gzip file.
    deflateInit2(&stream, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    // zlib declares next_in as a pointer to non-const bytes unless it is configured otherwise,
    // hence the const_cast; deflate only reads from it.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    // Cuts the buffer from its worst-case size to the bytes written. Left at full size, the file
    // would carry a tail of zero bytes after the gzip trailer.
    out.resize(int(stream.total_out));
    deflateEnd(&stream);
    return out;
}

// A report line as fleet summary reads it: only the keys it groups by.
QByteArray reportLine(const QString& id, const QString& situation, const QString& renderer)
{
    // The JSON writer escapes control characters, so a value that begins with a tab or a carriage
    // return, as in csvDefusesFormulas, still gives one physical line. No newline is added here:
    // callers append '\n' or join the lines themselves.
    return QJsonDocument(
               QJsonObject{
                   {QStringLiteral("schemaVersion"), 5},
                   {QStringLiteral("outcome"), QStringLiteral("success")},
                   {QStringLiteral("conclusion"), QJsonObject{{QStringLiteral("situation"), situation}}},
                   {QStringLiteral("probe"), QJsonObject{{QStringLiteral("renderer"), renderer}}},
                   {QStringLiteral("fleet"), QJsonObject{{QStringLiteral("reportId"), id}}},
               })
        .toJson(QJsonDocument::Compact);
}

// The groups of a --json summary, as "value|value=count".
QStringList groupsOf(const QString& json)
{
    // The column order comes from the summary's own "by" array, as a JSON object keeps no order
    // that a test could rely on. With by = situation, renderer and a group of one blocked report
    // without a renderer, the result is "blocked|-=1".
    const QJsonObject summary = QJsonDocument::fromJson(json.toUtf8()).object();
    QStringList keys;
    for (const QJsonValue& key : summary.value(QLatin1String("by")).toArray())
        keys << key.toString();
    QStringList groups;
    for (const QJsonValue& value : summary.value(QLatin1String("groups")).toArray()) {
        const QJsonObject group = value.toObject();
        QStringList values;
        // A JSON null becomes "-", so that a group without a value can be told from one whose
        // value is an empty string. The expected groups in summaryOfRealReports are built with the
        // same mark.
        for (const QString& key : keys)
            values << (group.value(key).isNull() ? QStringLiteral("-") : group.value(key).toString());
        groups << values.join(QLatin1Char('|')) + QLatin1Char('=') +
                      QString::number(group.value(QLatin1String("count")).toInt());
    }
    // Sorted so that two summaries compare equal whatever order they list their groups in; the
    // tests of gzip, threads and merging compare the content alone.
    groups.sort();
    return groups;
}

// Reads one top-level counter of a --json summary. A key that is absent, or output that is no JSON
// at all, gives -1, which cannot be mistaken for a true count of 0.
int summaryCount(const QString& json, const char* key)
{
    return QJsonDocument::fromJson(json.toUtf8()).object().value(QLatin1String(key)).toInt(-1);
}

// Asks the password database for the name of the real user id, not the environment, so a changed
// or unset USER makes no difference. A user id without an entry gives an empty string;
// sharedReportOfTheTool stops on that, as an empty name would make its search pattern meaningless.
QString userName()
{
    const passwd* entry = ::getpwuid(::getuid());
    return entry ? QString::fromLocal8Bit(entry->pw_name) : QString();
}

} // namespace

// Some slots call the functions behind the reports directly (normalisedRenderer, readOsRelease,
// sharedReport, proposeEntries), with input made up in the test; the others start the tool with
// runTool and check its exit status, output and messages. Qt Test runs a slot named with _data
// first and then the slot of the same name once for each row. The slots share m_dir alone and none
// relies on a file that another one left there, so each can be run by itself.
class tst_OpenglCheckFleet : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Qt Test runs this slot before the others and runs no test function if it fails, so the
        // later slots may use m_dir without checking it again.
        QVERIFY(m_dir.isValid());
        isolateToolHome(m_dir);
    }

    // Real renderer strings of the drivers, and what a fleet groups them as.
    void normalisedRenderer_data()
    {
        // The rows fix which numbers are versions and become "#", and which belong to a model and
        // must stay. Losing a model number would put different devices in one group; keeping a
        // version would split one device into many groups.
        QTest::addColumn<QString>("renderer");
        QTest::addColumn<QString>("normalised");
        QTest::newRow("llvmpipe") << "llvmpipe (LLVM 15.0.6, 256 bits)"
                                  << "llvmpipe (LLVM #, 256 bits)";
        // The letters glued to the version go with it: 17.0.0git becomes a single "#", not "#git".
        // The 128 bits stay, since they are no version.
        QTest::newRow("llvmpipe, git LLVM") << "llvmpipe (LLVM 17.0.0git, 128 bits)"
                                            << "llvmpipe (LLVM #, 128 bits)";
        // Two versions in one string, 0.4 after Gallium and 3.4 after LLVM, are both replaced, so
        // the rule cannot stop at its first match.
        QTest::newRow("old Gallium") << "Gallium 0.4 on llvmpipe (LLVM 3.4, 128 bits)"
                                     << "Gallium # on llvmpipe (LLVM #, 128 bits)";
        // "Mesa" is followed by a word here and not by a number, so nothing is replaced; 620 and
        // GT2 name the model.
        QTest::newRow("Mesa Intel") << "Mesa Intel(R) UHD Graphics 620 (KBL GT2)"
                                    << "Mesa Intel(R) UHD Graphics 620 (KBL GT2)";
        QTest::newRow("Mesa DRI Intel") << "Mesa DRI Intel(R) HD Graphics 4000 (IVB GT2)"
                                        << "Mesa DRI Intel(R) HD Graphics 4000 (IVB GT2)";
        // The kernel release has no word in front that marks it, yet 6.1.0-28-amd64 goes as a
        // whole, suffix included. "polaris10" and "580" also hold digits but stay.
        QTest::newRow("AMD radeonsi")
            << "AMD Radeon RX 580 Series (polaris10, LLVM 15.0.6, DRM 3.49, 6.1.0-28-amd64)"
            << "AMD Radeon RX 580 Series (polaris10, LLVM #, DRM #, #)";
        // A kernel release of bare numbers, 6.7.0, must end in the same "#" as one with a
        // distribution's suffix, or the same card would group by who built its kernel.
        QTest::newRow("AMD, kernel without suffix")
            << "AMD Radeon Graphics (renoir, LLVM 16.0.6, DRM 3.54, 6.7.0)"
            << "AMD Radeon Graphics (renoir, LLVM #, DRM #, #)";
        // The parts come in another order: the kernel release stands in the middle and LLVM last.
        // Each is replaced up to its own comma or bracket, so the release does not swallow what
        // follows it.
        QTest::newRow("AMD r600, LLVM last") << "AMD TURKS (DRM 2.50.0, 5.10.0-8-amd64, LLVM 11.0.1)"
                                             << "AMD TURKS (DRM #, #, LLVM #)";
        QTest::newRow("Mesa version") << "Mesa 23.0.4 software renderer"
                                      << "Mesa # software renderer";
        // The digits are part of the chip's name, with no version in the string. Replacing them
        // would leave "NV#" for a whole range of chips.
        QTest::newRow("nouveau") << "NV136"
                                 << "NV136";
        QTest::newRow("virgl") << "virgl (Mesa Intel(R) UHD Graphics 620 (KBL GT2))"
                               << "virgl (Mesa Intel(R) UHD Graphics 620 (KBL GT2))";
        // The version touches the opening bracket without a space: 1.3 goes, the bracket and the
        // 3060 inside it stay.
        QTest::newRow("zink") << "zink Vulkan 1.3(NVIDIA GeForce RTX 3060 (NVIDIA_PROPRIETARY))"
                              << "zink Vulkan #(NVIDIA GeForce RTX 3060 (NVIDIA_PROPRIETARY))";
        QTest::newRow("NVIDIA") << "NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2"
                                << "NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2";
        QTest::newRow("Apple") << "Apple M1 Pro"
                               << "Apple M1 Pro";
        // Here the version follows a dash, and all four of its parts go at once. The digits of
        // Direct3D11, vs_5_0, ps_5_0 and of "D3D11" itself are kept.
        QTest::newRow("ANGLE Direct3D")
            << "ANGLE (Intel, Intel(R) UHD Graphics 620 Direct3D11 vs_5_0 ps_5_0, D3D11-27.20.100.8681)"
            << "ANGLE (Intel, Intel(R) UHD Graphics 620 Direct3D11 vs_5_0 ps_5_0, D3D11-#)";
        QTest::newRow("ANGLE Metal") << "ANGLE (Apple, ANGLE Metal Renderer: Apple M1, Unspecified Version)"
                                     << "ANGLE (Apple, ANGLE Metal Renderer: Apple M1, Unspecified Version)";
        // LLVM without a number after it has nothing to replace, and the string comes back
        // unchanged down to its double space.
        QTest::newRow("VMware") << "SVGA3D; build: RELEASE;  LLVM;"
                                << "SVGA3D; build: RELEASE;  LLVM;";
        // LLVM counts only where a word begins. As the end of "XLLVM" it does not turn the 12 into
        // a "#".
        QTest::newRow("a version word inside a word") << "XLLVM 12"
                                                      << "XLLVM 12";
        // A report can lack a renderer string; empty input has to give empty output and not a lone
        // "#".
        QTest::newRow("empty") << ""
                               << "";
    }

    void normalisedRenderer()
    {
        QFETCH(QString, renderer);
        QFETCH(QString, normalised);
        // The namespace has to be spelled out: inside this class the bare name finds the slot
        // itself, which takes no argument, and the using directive at the top would not help.
        QCOMPARE(QString::fromStdString(OpenglCheck::normalisedRenderer(renderer.toStdString())), normalised);
    }

    void osRelease_data()
    {
        // The "-" stands for a file that is not written at all, which an empty byte array could
        // not express, as that would be an empty file.
        QTest::addColumn<QByteArray>("etc");    // etc/os-release; "-": none
        QTest::addColumn<QByteArray>("usrLib"); // usr/lib/os-release; "-": none
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("versionId");
        // VERSION_ID stands before ID on purpose. It ends in "ID=" too, so a reader that looked
        // for that text anywhere in a line would return 12 as the id. The double quotes are no
        // part of the value.
        QTest::newRow("Debian")
            << QByteArray("PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nVERSION_ID=\"12\"\nID=debian\n")
            << QByteArray("-") << "debian"
            << "12";
        QTest::newRow("single quotes")
            << QByteArray("ID='ubuntu'\nVERSION_ID='24.04'\n") << QByteArray("-") << "ubuntu"
            << "24.04";
        // A missing VERSION_ID leaves the version empty and does not spoil the id that was read.
        QTest::newRow("testing, no version") << QByteArray("ID=debian\n") << QByteArray("-") << "debian"
                                             << "";
        // With nothing under etc the copy under usr/lib is read. Its values carry no quotes, which
        // is as valid as either kind of quoting above.
        QTest::newRow("only in usr/lib")
            << QByteArray("-") << QByteArray("ID=fedora\nVERSION_ID=40\n") << "fedora"
            << "40";
        // An id with a space and a capital, and a version that holds a terminal escape sequence,
        // both come back empty. They are dropped whole and not trimmed to their acceptable part,
        // so no altered value reaches a report.
        QTest::newRow("values that are no ids")
            << QByteArray("ID=\"Debian Linux\"\nVERSION_ID=\"12\x1b[2J\"\n") << QByteArray("-") << ""
            << "";
        // 65 letters are of an allowed kind but too many. The result is empty and not the first
        // part of the name, which could pass for some other id.
        QTest::newRow("too long") << QByteArray("ID=" + QByteArray(65, 'a') + "\n") << QByteArray("-") << ""
                                  << "";
        QTest::newRow("none") << QByteArray("-") << QByteArray("-") << ""
                              << "";
    }

    void osRelease()
    {
        QFETCH(QByteArray, etc);
        QFETCH(QByteArray, usrLib);
        QFETCH(QString, id);
        QFETCH(QString, versionId);
        // A new root for each row, so that a file written for one row cannot answer for the next.
        const QTemporaryDir root;
        // Both directories exist in each row, even where no file is put in them. The "none" row
        // therefore checks absent files and not absent directories.
        QVERIFY(QDir(root.path()).mkpath(QStringLiteral("etc")) &&
                QDir(root.path()).mkpath(QStringLiteral("usr/lib")));
        if (etc != "-")
            writeFixture(root.filePath(QStringLiteral("etc/os-release")), etc);
        if (usrLib != "-")
            writeFixture(root.filePath(QStringLiteral("usr/lib/os-release")), usrLib);
        // The root is a parameter, which lets the test stand in its own tree and keeps the
        // os-release of the machine it runs on out of the result.
        const OsRelease release = readOsRelease(root.path());
        QCOMPARE(release.id, id);
        QCOMPARE(release.versionId, versionId);
    }

    // A FIFO where the file should be is never opened in a way that waits for a writer.
    void osReleaseIsNoFifo()
    {
        const QTemporaryDir root;
        QVERIFY(QDir(root.path()).mkpath(QStringLiteral("etc")));
        // A mode of 0600 lets the test's own user open the pipe, so an empty result cannot come
        // from a lack of permission. No process ever opens the other end.
        QCOMPARE(
            ::mkfifo(QFile::encodeName(root.filePath(QStringLiteral("etc/os-release"))).constData(), 0600),
            0);
        // An ordinary blocking open for reading would stay here until a writer appears, and none
        // does. That the call returns at all is half of the check; the empty id is the other half.
        const OsRelease release = readOsRelease(root.path());
        QVERIFY(release.id.isEmpty());
    }

    // What the machine would give away: the home (as HOME and as its link's target), the user and
    // the host, wherever they stand.
    void sharedReportTakesOutPrivateNames()
    {
        // The names overlap by design: "anna" begins both "annas-laptop" and "annabel" and ends
        // "joanna". Plain text replacement would damage the last two, and replacing the user's
        // name inside the host's would leave "s-laptop" behind.
        PrivateNames names;
        names.homeDirectories = QStringList{QStringLiteral("/home/anna")};
        names.userNames = QStringList{QStringLiteral("anna")};
        names.hostNames = QStringList{QStringLiteral("annas-laptop")};
        // Each field holds a private name in another shape: a path, an address, a text of several
        // lines, an array, a nested object. The log line, the loader messages and the probe's
        // error have no comparison of their own below, so the two searches over the whole text are
        // what covers them.
        const QJsonObject report{
            {QStringLiteral("settingsFile"),
             QStringLiteral("/home/anna/.config/Norvane/Quellara/settings.ini")},
            {QStringLiteral("sysfsRoot"), QStringLiteral("/home/annabel/sys")},
            {QStringLiteral("proxySetting"), QStringLiteral("http://proxy.annas-laptop:3128")},
            {QStringLiteral("exception"),
             QStringLiteral("OpenGL initialization failed\n 0# ?? in /home/anna/build/x.so")},
            {QStringLiteral("logLine"),
             QStringLiteral("Failed to initialize OpenGL. Reason='/home/anna/lib'")},
            {QStringLiteral("error"), QJsonValue(QJsonValue::Null)},
            {QStringLiteral("driverLoaderMessages"),
             QJsonArray{QStringLiteral("MESA-LOADER: /run/anna/dri")}},
            {QStringLiteral("system"),
             QJsonObject{
                 {QStringLiteral("display"), QStringLiteral("annas-laptop:10.0")},
                 {QStringLiteral("waylandDisplay"), QStringLiteral("/run/user/1000/wayland-1")},
                 {QStringLiteral("openglEnvironment"),
                  QJsonObject{{QStringLiteral("LD_LIBRARY_PATH"), QStringLiteral("/opt/anna/lib")},
                              {QStringLiteral("MESA_GL_VERSION_OVERRIDE"), QStringLiteral("2.1")},
                              {QStringLiteral("MESA_LOADER_DRIVER_OVERRIDE"), QStringLiteral("anna-drv")},
                              {QStringLiteral("QT_QPA_PLATFORM"),
                               QStringLiteral("vnc:addr=annas-laptop:size=800x600")}}}}},
            {QStringLiteral("fleet"),
             QJsonObject{{QStringLiteral("application"), QStringLiteral("anna/annas-laptop-anna")}}},
            {QStringLiteral("probe"),
             QJsonObject{{QStringLiteral("renderer"), QStringLiteral("Mesa Intel(R) Xe Graphics")},
                         {QStringLiteral("error"), QStringLiteral("cannot open /home/anna")}}},
            {QStringLiteral("conclusion"),
             QJsonObject{{QStringLiteral("situation"), QStringLiteral("passed")},
                         {QStringLiteral("sentence"), QStringLiteral("anna's machine")},
                         {QStringLiteral("nextStep"), QStringLiteral("none")}}},
            {QStringLiteral("note"), QStringLiteral("user anna on annas-laptop, not joanna")},
        };
        // The names are passed in and not looked up, so the result does not depend on who runs the
        // test or on which machine.
        const QJsonObject shared = sharedReport(report, names);
        // The searches run over the serialised report and so reach each nested value, also in
        // fields that the test does not compare one by one.
        const QString text = QString::fromUtf8(QJsonDocument(shared).toJson());
        QVERIFY2(!text.contains(QLatin1String("/home/anna/")), qPrintable(text));
        // Not even as a part of a longer token ("anna-drv", "laptop-anna"): only a longer word of
        // letters and digits ("joanna") keeps the letters.
        QVERIFY2(!text.contains(QRegularExpression(QStringLiteral("(^|[^A-Za-z0-9])anna($|[^A-Za-z0-9])"))),
                 qPrintable(text));
        // A plain search is enough for the host: its name is long and distinct, and no value in
        // the report holds it inside a longer word that should survive.
        QVERIFY2(!text.contains(QLatin1String("annas-laptop")), qPrintable(text));
        // The home directory shortens to "~" and the rest of the path stays, so a reader still
        // learns which settings file was in use.
        QCOMPARE(shared.value(QLatin1String("settingsFile")).toString(),
                 QStringLiteral("~/.config/Norvane/Quellara/settings.ini"));
        // Another user's home is not this one's.
        QCOMPARE(shared.value(QLatin1String("sysfsRoot")).toString(), QStringLiteral("/home/annabel/sys"));
        // Only the first line of the exception's text is left. The lines after it are stack
        // frames, here one with a path below the home.
        QCOMPARE(shared.value(QLatin1String("exception")).toString(),
                 QStringLiteral("OpenGL initialization failed"));
        // A proxy setting can hold a host, a user and a password, so all that follows the scheme
        // is withheld and not searched for known names. The scheme alone still tells what kind of
        // proxy was set.
        QCOMPARE(shared.value(QLatin1String("proxySetting")).toString(), QStringLiteral("http://(withheld)"));
        const QJsonObject system = shared.value(QLatin1String("system")).toObject();
        // The host in front of the colon is replaced, while the display number 10.0 stays.
        QCOMPARE(system.value(QLatin1String("display")).toString(), QStringLiteral("(host):10.0"));
        // Of a Wayland display given as a full path the last part is kept, which drops the runtime
        // directory and the user id 1000 in it.
        QCOMPARE(system.value(QLatin1String("waylandDisplay")).toString(), QStringLiteral("wayland-1"));
        const QJsonObject environment = system.value(QLatin1String("openglEnvironment")).toObject();
        // A value without any private name must come through untouched, as it is what explains the
        // OpenGL version that was found.
        QCOMPARE(environment.value(QLatin1String("MESA_GL_VERSION_OVERRIDE")).toString(),
                 QStringLiteral("2.1"));
        // A library path is withheld as a whole, unlike the driver override below, in which just
        // the user's name is replaced. "/opt/anna/lib" would otherwise still show a private layout
        // as "/opt/(user)/lib".
        QCOMPARE(environment.value(QLatin1String("LD_LIBRARY_PATH")).toString(),
                 QStringLiteral("(withheld)"));
        QCOMPARE(environment.value(QLatin1String("MESA_LOADER_DRIVER_OVERRIDE")).toString(),
                 QStringLiteral("(user)-drv"));
        QCOMPARE(environment.value(QLatin1String("QT_QPA_PLATFORM")).toString(),
                 QStringLiteral("vnc:addr=(host):size=800x600"));
        // One string with three names: the user, then host and user joined by a dash. The host has
        // to be recognised although it contains a dash itself.
        QCOMPARE(
            shared.value(QLatin1String("fleet")).toObject().value(QLatin1String("application")).toString(),
            QStringLiteral("(user)/(host)-(user)"));
        // Free text keeps its wording around the placeholders, and "joanna" stays, since a letter
        // stands before "anna" in it.
        QCOMPARE(shared.value(QLatin1String("note")).toString(),
                 QStringLiteral("user (user) on (host), not joanna"));
        // The renderer is what a fleet is grouped by; taking out the names must leave it as it
        // was.
        QCOMPARE(shared.value(QLatin1String("probe")).toObject().value(QLatin1String("renderer")).toString(),
                 QStringLiteral("Mesa Intel(R) Xe Graphics"));
        // isNull is true for a JSON null but not for a missing key, so this asks for both: the
        // sentence is gone and its key is still there.
        QVERIFY(
            shared.value(QLatin1String("conclusion")).toObject().value(QLatin1String("sentence")).isNull());
        // The mark is set by sharedReport itself; the input's fleet object has no such key. It
        // tells a reader that placeholders and nulls in the report come from sharing.
        QVERIFY(shared.value(QLatin1String("fleet")).toObject().value(QLatin1String("shared")).toBool());
    }

    // A user or host name goes wherever it stands between characters that are no letter or digit;
    // inside a longer word of letters and digits it is no name.
    void sharedReportReplacesWholeTokens_data()
    {
        // User and host differ from row to row, because the rules turn on how a name meets its
        // neighbours and short names such as "vm" occur inside ordinary words.
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        const auto row = [](const char* name, const char* user, const char* host, const char* value,
                            const char* expected) {
            QTest::newRow(name) << QString::fromUtf8(user) << QString::fromUtf8(host)
                                << QString::fromUtf8(value) << QString::fromUtf8(expected);
        };
        // Three tokens in one value, parted by a slash and a dash. The user's name is replaced at
        // both ends, not just where it is met first.
        row("app of user and host", "annab", "vm", "annab/vm-annab", "(user)/(host)-(user)");
        row("driver override", "annab", "vm", "annab-drv", "(user)-drv");
        row("path part", "annab", "vm", "/srv/annab-data", "/srv/(user)-data");
        // The underscore parts words here, although a regular expression's \w and \b count it as
        // part of a word. With \b the name in "x_annab.y" would be missed.
        row("underscore and dot", "annab", "vm", "x_annab.y", "x_(user).y");
        row("after an equals sign", "annab", "vm", "vnc:addr=vm:0", "vnc:addr=(host):0");
        // The host's own dash does not split it: "annas-laptop" is replaced in one piece, and the
        // domain after the dot stays.
        row("host with a dash", "anna", "annas-laptop", "annas-laptop.lan", "(host).lan");
        // "ann" begins "annual" and "vm" begins "vmware". A letter follows the name in both, so
        // neither is touched.
        row("inside a longer word", "ann", "vm", "annual vmware", "annual vmware");
        // A digit continues a word just as a letter does, so "ann2" and "vm3" are other names and
        // stay.
        row("digits extend a word", "ann", "vm", "ann2 vm3", "ann2 vm3");
    }

    void sharedReportReplacesWholeTokens()
    {
        QFETCH(QString, user);
        QFETCH(QString, host);
        QFETCH(QString, value);
        QFETCH(QString, expected);
        PrivateNames names;
        // This home occurs in none of the values, so the rows see the rule for single names alone,
        // without the shortening of home paths.
        names.homeDirectories = QStringList{QStringLiteral("/tmp/x/homes/") + user};
        names.userNames = QStringList{user};
        names.hostNames = QStringList{host};
        const QJsonObject shared = sharedReport(QJsonObject{{QStringLiteral("note"), value}}, names);
        QCOMPARE(shared.value(QLatin1String("note")).toString(), expected);
    }

    // The real tool, on a HOME whose path holds the user's name, with the host's name in DISPLAY:
    // none of them survives --share, and the report still follows the schema.
    void sharedReportOfTheTool()
    {
        // The real account name is needed here, since the tool finds out by itself which names are
        // private; the test cannot hand them over as it does to sharedReport.
        const QString user = userName();
        QVERIFY(!user.isEmpty());
        // The user's name is a directory inside the path, so a report that showed the path of its
        // home would also give away the name.
        const QString home = m_dir.filePath(user + QStringLiteral("/home"));
        QVERIFY(QDir().mkpath(home + QStringLiteral("/.config")));
        const QString host = QSysInfo::machineHostName();
        // The body served is the block list. Its second line, "Radeon HD 3000", is contained in
        // the renderer given below, which makes the verdict certain without any such card in the
        // machine.
        LocalHttpServer local(QByteArrayLiteral("GeForce 210\nRadeon HD 3000\n"));
        ToolRun run;
        run.arguments = QStringList{"--json", "--share",          "--strategy",
                                    "strict", "--probe-renderer", "AMD Radeon HD 3000 Series",
                                    "--app",  "Norvane/Quellara"};
        run.platform = QStringLiteral("offscreen");
        run.workDir = home;
        // This assigns the whole environment, so the single variables must be inserted after it;
        // set before, they would be lost.
        run.env = downloadServerEnvironment(local.baseUrl());
        run.env.insert(QStringLiteral("HOME"), home);
        run.env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
        run.env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
        run.env.insert(QStringLiteral("LD_LIBRARY_PATH"), home + QStringLiteral("/lib"));
        // The platform is offscreen, so no connection to this display is needed. The variable is
        // there because the report copies it, and with it the host's name.
        run.env.insert(QStringLiteral("DISPLAY"), host + QStringLiteral(":0"));
        // The user's name as part of a longer token, followed by a dash: replacing names only
        // where they fill a whole value would let it through.
        run.env.insert(QStringLiteral("MESA_LOADER_DRIVER_OVERRIDE"), user + QStringLiteral("-drv"));
        const ToolResult result = runTool(run);
        QCOMPARE(result.exitCode, 1); // blocked
        QVERIFY2(!result.out.contains(home), qPrintable(result.out));
        // Escaping matters because a host name may contain dots, which would match any character.
        // Giving both names to one arg call fills the two places at once, so a "%2" inside the
        // user's name could not be taken for the second place.
        const QRegularExpression word(
            QStringLiteral("(^|[^A-Za-z0-9])(%1|%2)($|[^A-Za-z0-9])")
                .arg(QRegularExpression::escape(user), QRegularExpression::escape(host)));
        QVERIFY2(!result.out.contains(word), qPrintable(result.out));
        // The check needs an outside validator, so it is left out where there is none. When it
        // runs, an empty string means that the report follows the schema.
        if (schemaValidatorAvailable())
            QCOMPARE(schemaViolation(result.out.toUtf8(), QStringLiteral(REPORT_SCHEMA)), QString());
        const QJsonObject report = QJsonDocument::fromJson(result.out.toUtf8()).object();
        // The same short form that the direct test of sharedReport expects, this time for a path
        // that the tool worked out from XDG_CONFIG_HOME.
        QCOMPARE(report.value(QLatin1String("settingsFile")).toString(),
                 QStringLiteral("~/.config/Norvane/Quellara/settings.ini"));
        const QJsonObject fleet = report.value(QLatin1String("fleet")).toObject();
        // The application's name is not private and passes through, although the field is searched
        // for the user's and the host's name.
        QCOMPARE(fleet.value(QLatin1String("application")).toString(), QStringLiteral("Norvane/Quellara"));
        // "fixed" says that the renderer came from --probe-renderer. A fleet can thus keep such
        // runs apart from those that asked a driver.
        QCOMPARE(fleet.value(QLatin1String("probeAnswer")).toString(), QStringLiteral("fixed"));
        QVERIFY(fleet.value(QLatin1String("shared")).toBool());
        // The list the check read: its hash is the hash of the bytes served.
        QCOMPARE(fleet.value(QLatin1String("blockListSha256")).toString(),
                 QString::fromLatin1(
                     QCryptographicHash::hash("GeForce 210\nRadeon HD 3000\n", QCryptographicHash::Sha256)
                         .toHex()));
        // The time depends on the run, so the test can only ask that there is one.
        QVERIFY(!fleet.value(QLatin1String("blockListStoredAt")).toString().isEmpty());
    }

    // --share shapes the JSON; without --json it is a usage error, not a silent no-op.
    void shareWantsJson()
    {
        // Status 2 is the one for wrong usage. It differs from the 1 of a blocked renderer, so a
        // script cannot take a mistyped call for a finding.
        const ToolResult result = runTool({QStringLiteral("--share")}, QStringLiteral("offscreen"));
        QCOMPARE(result.exitCode, 2);
        QVERIFY2(result.err.contains(QLatin1String("--share shapes the report of --json")),
                 qPrintable(result.err));
    }

    // A small fleet of the tool's own reports, one from each of the suite's situations, with one
    // sent twice and a display that cannot be opened: each counts once, by what it met.
    void summaryOfRealReports()
    {
        LocalHttpServer local(QByteArrayLiteral("GeForce 210\nRadeon HD 3000\n"));
        struct Situation
        {
            QStringList arguments;
            QString platform;
            bool server;
        };
        // The two llvmpipe runs differ in their LLVM version alone and must end in one group. Just
        // the three strict runs need the block list, so they alone are pointed at the local
        // server.
        const QList<Situation> situations = {
            {{}, QStringLiteral("offscreen"), false},
            {{}, QStringLiteral("minimal"), false},
            {{"--strategy", "strict", "--probe-renderer", "AMD Radeon HD 3000 Series"},
             QStringLiteral("offscreen"),
             true},
            {{"--strategy", "strict", "--probe-renderer", "llvmpipe (LLVM 15.0.6, 256 bits)"},
             QStringLiteral("offscreen"),
             true},
            {{"--strategy", "strict", "--probe-renderer", "llvmpipe (LLVM 16.0.6, 256 bits)"},
             QStringLiteral("offscreen"),
             true},
            {{"--probe-version", "2"}, QStringLiteral("offscreen"), false},
            {{}, QStringLiteral("xcb"), false}, // DISPLAY below names no display
        };
        QByteArray lines;
        QByteArray firstLine;
        QMap<QString, int> expected; // what the reports themselves say, read by Qt's JSON reader
        // Each run adds one line to the fleet and one count to the expected groups. The
        // expectation is read from the report by Qt and not written down as constants, since what
        // offscreen and minimal give can depend on the machine.
        for (const Situation& situation : situations) {
            ToolRun run;
            run.arguments = situation.arguments + QStringList{QStringLiteral("--json")};
            run.platform = situation.platform;
            if (situation.server)
                run.env = downloadServerEnvironment(local.baseUrl());
            // Display 97 is taken to be absent on the machine. Without this the run would inherit
            // DISPLAY from the test's surroundings and might reach a working X server.
            if (situation.platform == QLatin1String("xcb"))
                run.env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":97"));
            const ToolResult result = runTool(run);
            // The statuses differ between the situations, and a blocked renderer rightly gives 1.
            // Just a run that gave no status, or a usage error, means that there is no report to
            // use.
            QVERIFY2(result.exitCode >= 0 && result.exitCode != 2, qPrintable(result.err));
            const QByteArray line = compact(result.out);
            QVERIFY2(!line.isEmpty() && line != "{}", qPrintable(result.out));
            lines += line + '\n';
            if (firstLine.isEmpty())
                firstLine = line;
            const QJsonObject report = QJsonDocument::fromJson(line).object();
            // A display that cannot be opened has a key of its own, not only free text.
            QCOMPARE(report.value(QLatin1String("fleet")).toObject().value(QLatin1String("displayFailure")),
                     situation.platform == QLatin1String("xcb")
                         ? QJsonValue(QStringLiteral("x11-cannot-connect"))
                         : QJsonValue(QJsonValue::Null));
            // This is the renderer as the report's fleet object holds it, with versions already
            // replaced. That is why both llvmpipe runs arrive at the same key below.
            const QJsonValue renderer =
                report.value(QLatin1String("fleet")).toObject().value(QLatin1String("renderer"));
            // The parts have to stand in the order of the --by argument further down, as groupsOf
            // joins its values in that order. A key met for the first time starts at 0, so the
            // increment makes it 1.
            ++expected[QStringList{report.value(QLatin1String("conclusion"))
                                       .toObject()
                                       .value(QLatin1String("situation"))
                                       .toString(),
                                   report.value(QLatin1String("outcome")).toString(),
                                   report.value(QLatin1String("fleet"))
                                       .toObject()
                                       .value(QLatin1String("probeAnswer"))
                                       .toString(),
                                   renderer.isNull() ? QStringLiteral("-") : renderer.toString()}
                           .join(QLatin1Char('|'))];
        }
        // The copy carries the same report id as the first line, and that is how it is recognised.
        // The file now has 8 lines for 7 different reports.
        lines += firstLine + '\n'; // sent twice
        const QString file = writeFixture(m_dir.path(), QStringLiteral("fleet.jsonl"), lines);
        const QStringList by{QStringLiteral("--by"),
                             QStringLiteral("situation,outcome,probe-answer,renderer")};
        const ToolResult summary = runTool(
            QStringList{QStringLiteral("fleet"), QStringLiteral("summary"), QStringLiteral("--json")} + by +
            QStringList{file});
        // A report sent twice is no failure: the status is 0 and standard error stays empty, with
        // the repeat visible in the "duplicates" count alone.
        QCOMPARE(summary.exitCode, 0);
        QCOMPARE(summary.err, QString());
        QCOMPARE(summaryCount(summary.out, "reports"), 7);
        QCOMPARE(summaryCount(summary.out, "duplicates"), 1);
        QStringList expectedGroups;
        for (auto it = expected.constBegin(); it != expected.constEnd(); ++it)
            expectedGroups << it.key() + QLatin1Char('=') + QString::number(it.value());
        expectedGroups.sort();
        QCOMPARE(groupsOf(summary.out), expectedGroups);
        // The fixed answers group as the list's maintainers would: both llvmpipe versions as one.
        QVERIFY2(expectedGroups.filter(QStringLiteral("|fixed|llvmpipe (LLVM #, 256 bits)=2")).size() == 1,
                 qPrintable(expectedGroups.join(QLatin1Char('\n'))));
        QVERIFY(expectedGroups.contains(QLatin1String("blocked|failed|fixed|AMD Radeon HD 3000 Series=1")));
        // The display that could not be opened has no renderer, so its last value is a null, shown
        // here as "-". It forms a group of its own and is not left out of the summary.
        QVERIFY(expectedGroups.contains(QLatin1String("display-unavailable|error|real|-=1")));

        // The same fleet gzip-compressed, split in shards summarised apart and merged, and read on
        // two threads, gives the same groups.
        const QString gz = writeFixture(m_dir.path(), QStringLiteral("fleet.jsonl.gz"), gzipped(lines));
        // The same bytes under gzip must give the same groups; the counters are not compared here,
        // as the plain file has shown them.
        const ToolResult fromGzip = runTool(QStringList{"fleet", "summary", "--json"} + by + QStringList{gz});
        QCOMPARE(fromGzip.exitCode, 0);
        QCOMPARE(groupsOf(fromGzip.out), groupsOf(summary.out));
        // The text ends in a newline, so the split gives 9 parts: the 8 lines and an empty one.
        // The first four go to shard a; the other five, joined again, end in a newline and make
        // shard b.
        const QList<QByteArray> all = lines.split('\n');
        QDir().mkpath(m_dir.filePath(QStringLiteral("shards/b")));
        // The first report is in this shard and its copy, the eighth line, in the other. A run
        // over both shards can see the repeat; two separate runs cannot.
        const QString shardA = writeFixture(m_dir.filePath(QStringLiteral("shards")),
                                            QStringLiteral("a.jsonl"), all.mid(0, 4).join('\n') + '\n');
        writeFixture(m_dir.filePath(QStringLiteral("shards/b")), QStringLiteral("b.jsonl.gz"),
                     gzipped(all.mid(4).join('\n')));
        // A directory is given in place of files. One shard lies directly in it and the other,
        // compressed, one level deeper, so matching groups also show that subdirectories are read.
        const ToolResult threads = runTool(QStringList{"fleet", "summary", "--json", "--jobs", "2"} + by +
                                           QStringList{m_dir.filePath(QStringLiteral("shards"))});
        QCOMPARE(threads.exitCode, 0);
        QCOMPARE(groupsOf(threads.out), groupsOf(summary.out));
        // The two copies sit in different files, possibly read by different threads. A count of 1
        // shows that the ids seen are shared across the whole run.
        QCOMPARE(summaryCount(threads.out, "duplicates"), 1);
        // Each shard is summarised in a run of its own, the way separate machines would do it; the
        // merge below then sees the two summaries and none of the reports.
        const ToolResult partA =
            runTool(QStringList{"fleet", "summary", "--json"} + by + QStringList{shardA});
        const ToolResult partB = runTool(QStringList{"fleet", "summary", "--json"} + by +
                                         QStringList{m_dir.filePath(QStringLiteral("shards/b"))});
        const QString summaryA =
            writeFixture(m_dir.path(), QStringLiteral("a.summary.json"), partA.out.toUtf8());
        const QString summaryB =
            writeFixture(m_dir.path(), QStringLiteral("b.summary.json"), partB.out.toUtf8());
        const ToolResult merged = runTool(QStringList{"fleet", "summary", "--json", "--merge"} + by +
                                          QStringList{summaryA, summaryB});
        QCOMPARE(merged.exitCode, 0);
        // Shards count their ids apart: a report sent to both shards counts in each.
        QCOMPARE(summaryCount(merged.out, "reports"), 8);
        // The summary of shard a was grouped by four keys and cannot be merged by "situation"
        // alone. It is refused with status 3 and a reason, not added up under keys that do not
        // fit.
        const ToolResult mergedOther =
            runTool({"fleet", "summary", "--merge", "--by", "situation", summaryA});
        QCOMPARE(mergedOther.exitCode, 3);
        QVERIFY2(mergedOther.err.contains(QLatin1String("keys (\"by\") differ")),
                 qPrintable(mergedOther.err));

        // The table and the CSV hold the same groups.
        const ToolResult table = runTool({"fleet", "summary", "--by", "situation", file});
        QVERIFY2(table.out.contains(QRegularExpression(QStringLiteral("^situation +reports  share\n"))),
                 qPrintable(table.out));
        // One blocked report among 7 is 14.28 percent, printed with one decimal as 14.3.
        QVERIFY2(table.out.contains(QRegularExpression(QStringLiteral("\\nblocked +1  14\\.3%\\n"))),
                 qPrintable(table.out));
        // The closing line of the table carries the same counters as the JSON, so the repeat is
        // not hidden from someone who reads the table alone.
        QVERIFY2(table.out.endsWith(QLatin1String(
                     "\n7 reports, 1 sent more than once, 0 without an id, 0 records skipped\n")),
                 qPrintable(table.out));
        // Rows end in CR LF, as is usual for CSV. The llvmpipe renderer contains a comma and must
        // be quoted, while the other renderer has none and stays bare.
        const ToolResult csv = runTool({"fleet", "summary", "--csv", "--by", "situation,renderer", file});
        QVERIFY2(csv.out.startsWith(QLatin1String("situation,renderer,count\r\n")), qPrintable(csv.out));
        QVERIFY2(csv.out.contains(QLatin1String("\nblocked,AMD Radeon HD 3000 Series,1\r\n")) &&
                     csv.out.contains(QLatin1String(",\"llvmpipe (LLVM #, 256 bits)\",")),
                 qPrintable(csv.out));
    }

    // Every record that is no report is skipped with one line naming its file and line; every
    // other record still counts.
    void summarySkipsHostileRecords()
    {
        // The position in this list plus one is the line number that the tool has to report, so
        // the order of the entries matters. Inserting one means renumbering the expectations
        // below.
        QList<QByteArray> lines;
        const auto good = [&lines](int n) {
            lines << reportLine(QStringLiteral("id-%1").arg(n), QStringLiteral("passed"),
                                QStringLiteral("NV136"));
        };
        good(1);
        // The line ends in the middle of an object. The record after it must still count, so
        // reading has to resume at the next newline.
        lines << QByteArray("{\"schemaVersion\":5,\"conclusion\":"); // 2: truncated
        good(2);
        // A parser that calls itself for each level would need 100000 nested calls for this line.
        // At 200000 bytes it is below the length limit, so it is the nesting that it tests and not
        // the size.
        lines << QByteArray(100000, '[') + QByteArray(100000, ']'); // 4: deep nesting
        // 2 << 20 is 2097152 bytes of text, twice the limit of 1048576 that the message for this
        // line names.
        lines << "{\"schemaVersion\":5,\"probe\":{\"renderer\":\"" + QByteArray(2 << 20, 'x') +
                     "\"}}"; // 5: huge
        lines << QByteArray(
            "{\"schemaVersion\":5,\"probe\":{\"renderer\":\"bad \xff\xfe\"}}"); // 6: not UTF-8
        lines << QByteArray("[1,2,3]");                                         // 7: no report
        lines << QByteArray();                                                  // 8: blank
        good(1);                                                                // 9: sent twice
        lines << QByteArray("{\"schemaVersion\":5} trailing");                  // 10: garbage after
        // 300000 characters are long but under the limit, so this record counts. The carriage
        // return before the newline is part of the line ending and must not pass for text after
        // the object.
        lines << reportLine(QStringLiteral("id-3"), QStringLiteral("passed"),
                            QString(300000, QLatin1Char('y'))) +
                     '\r';                  // 11: long, CRLF
        // The length is given because the bytes start with a NUL; taken as a C string the literal
        // would be empty and the line blank.
        lines << QByteArray("\x00\x01", 2); // 12: NUL
        good(4);                            // 13
        const QString file = writeFixture(m_dir.path(), QStringLiteral("hostile.jsonl"), lines.join('\n'));
        const ToolResult result = runTool({"fleet", "summary", "--json", "--by", "situation", file});
        // Status 1 says that the file was read to its end but some records were skipped. The cut
        // file and the pipe below give 3, as there something could not be read.
        QCOMPARE(result.exitCode, 1);
        QStringList skippedLines;
        for (const QString& line : result.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            // The path is escaped, since its dots would otherwise match any character. As each
            // line of standard error has to fit the pattern, an additional message would fail the
            // test too.
            const QRegularExpression pattern(QStringLiteral("^opengl-check: %1:(\\d+): skipped: .+$")
                                                 .arg(QRegularExpression::escape(file)));
            const QRegularExpressionMatch match = pattern.match(line);
            QVERIFY2(match.hasMatch(), qPrintable(line));
            skippedLines << match.captured(1);
        }
        QCOMPARE(skippedLines, (QStringList{"2", "4", "5", "6", "7", "10", "12"}));
        QVERIFY(result.err.contains(QLatin1String(":5: skipped: longer than 1048576 bytes")));
        QCOMPARE(summaryCount(result.out, "reports"), 4); // ids 1 to 4
        QCOMPARE(summaryCount(result.out, "duplicates"), 1);
        QCOMPARE(summaryCount(result.out, "skipped"), 7);
        // All four reports have the same situation, so one group holds them: the first two, the
        // long one and the last.
        QCOMPARE(groupsOf(result.out), QStringList{"passed=4"});

        // A gzip file cut short: what came before the cut counts, and the file is named.
        QByteArray many;
        // Each record has an id of its own, so none is dropped as a repeat and the count shows how
        // many lines were read before the cut.
        for (int n = 0; n < 2000; ++n)
            many += reportLine(QStringLiteral("cut-%1").arg(n), QStringLiteral("passed"),
                               QStringLiteral("NVE7")) +
                    '\n';
        const QByteArray compressed = gzipped(many);
        const QString cut = writeFixture(m_dir.path(), QStringLiteral("cut.jsonl.gz"),
                                         compressed.left(compressed.size() / 2));
        const ToolResult fromCut = runTool({"fleet", "summary", "--json", "--by", "renderer", cut});
        QCOMPARE(fromCut.exitCode, 3);
        QVERIFY2(fromCut.err.contains(
                     cut + QStringLiteral(": skipped: read no further: the gzip stream is cut short")),
                 qPrintable(fromCut.err));
        // How many lines lie before the cut depends on how zlib packed them, so the test asks for
        // a lower bound and not for an exact number.
        QVERIFY(summaryCount(fromCut.out, "reports") > 100);

        // Not a regular file: refused at once, the other paths still read.
        const QString fifo = m_dir.filePath(QStringLiteral("reports.fifo"));
        // Nobody writes to this pipe, so a reader that opened it in the ordinary way would wait
        // for good and the test would hang rather than fail.
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        // The pipe comes first, which shows that refusing it does not keep the next path from
        // being read.
        const ToolResult fromFifo = runTool({"fleet", "summary", "--json", "--by", "situation", fifo, file});
        // The second file gives 1 on its own because of its skipped records; the pipe that could
        // not be read raises the status to 3.
        QCOMPARE(fromFifo.exitCode, 3);
        QVERIFY2(
            fromFifo.err.contains(fifo + QStringLiteral(": skipped: cannot be read: not a regular file")),
            qPrintable(fromFifo.err));
        QCOMPARE(summaryCount(fromFifo.out, "reports"), 4);

        // Standard input.
        ToolRun fromStdin;
        // A dash names standard input. It has no path, so the messages carry "(standard input)"
        // where a file's name would stand, with line numbers counted the same way.
        fromStdin.arguments = QStringList{"fleet", "summary", "--json", "--by", "situation", "-"};
        fromStdin.input = lines.join('\n');
        const ToolResult stdinResult = runTool(fromStdin);
        QCOMPARE(stdinResult.exitCode, 1);
        QVERIFY(stdinResult.err.contains(QLatin1String("(standard input):7: skipped:")));
        QCOMPARE(summaryCount(stdinResult.out, "reports"), 4);
    }

    // A small file of garbage (a gzip bomb of empty records) names its first skipped records and
    // counts the rest in one line; the count of skipped records stays exact.
    void summaryBoundsSkipLines()
    {
        // An empty object is valid JSON but no report, so each of the 5000 lines is skipped. The
        // one good record stands last and is reached only if reading goes on after the messages
        // have stopped.
        QByteArray lines;
        for (int n = 0; n < 5000; ++n)
            lines += "{}\n";
        lines +=
            reportLine(QStringLiteral("after"), QStringLiteral("passed"), QStringLiteral("NV136")) + '\n';
        const QString file = writeFixture(m_dir.path(), QStringLiteral("bomb.jsonl.gz"), gzipped(lines));
        // Makes sure that the fixture is what the test is about: 15000 bytes of repeated records
        // and one report pack into less than 1000.
        QVERIFY(QFileInfo(file).size() < 1000);
        const ToolResult result = runTool({"fleet", "summary", "--json", "--by", "situation", file});
        QCOMPARE(result.exitCode, 1);
        const QStringList err = result.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // 20 lines for single records and one that sums up the rest: 5000 - 20 = 4980, the number
        // in the closing message.
        QCOMPARE(err.size(), 21);
        QVERIFY2(err.first().startsWith(QStringLiteral("opengl-check: %1:1: skipped: ").arg(file)),
                 qPrintable(err.first()));
        QVERIFY2(err.at(19).startsWith(QStringLiteral("opengl-check: %1:20: skipped: ").arg(file)),
                 qPrintable(err.at(19)));
        QCOMPARE(err.last(), QStringLiteral("opengl-check: %1: and 4980 more records skipped").arg(file));
        // The bound holds for the messages alone; the counter still has all 5000.
        QCOMPARE(summaryCount(result.out, "skipped"), 5000);
        QCOMPARE(summaryCount(result.out, "reports"), 1);

        // Each file has its own bound; the table says the exact count.
        const QString other = writeFixture(m_dir.path(), QStringLiteral("bomb2.jsonl"), "[]\n[]\n");
        const ToolResult both =
            runTool({"fleet", "summary", "--by", "situation", "--jobs", "2", file, other});
        // 20 from the first file and 2 from the second. The closing line ends in "skipped" without
        // a colon, so this search does not count it. One bound shared by both files would have
        // used up the second file's messages.
        QCOMPARE(both.err.count(QLatin1String(" skipped: ")), 22);
        // 5000 and 2 skipped records add up to 5002, although just 22 of them were named.
        QVERIFY2(both.out.endsWith(QLatin1String("1 reports, 0 sent more than once, 0 without an id, "
                                                 "5002 records skipped\n")),
                 qPrintable(both.out));

        // fleet propose reads reports the same way.
        const QString incidents = writeFixture(m_dir.path(), QStringLiteral("bomb-incidents"), "NV136\n");
        const ToolResult propose = runTool({"fleet", "propose", "--incidents", incidents, file});
        QCOMPARE(propose.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size(), 21);
        QVERIFY2(propose.err.contains(QStringLiteral("%1: and 4980 more records skipped").arg(file)),
                 qPrintable(propose.err));
    }

    // A summary for --merge that would wrap a count, that holds more in its groups than it
    // counted, or whose counts are no whole numbers, is refused and named; it adds nothing, and
    // the good one still counts.
    void mergeRefusesBadCounts_data()
    {
        // The first two columns are pieces of JSON text that are pasted into a summary below,
        // which allows numbers and gaps that a JSON writer would not produce.
        QTest::addColumn<QByteArray>("counters");
        QTest::addColumn<QByteArray>("groups");
        QTest::addColumn<QString>("why");
        const auto row = [](const char* name, const char* counters, const char* groups, const char* why) {
            QTest::newRow(name) << QByteArray(counters) << QByteArray(groups) << QString::fromUtf8(why);
        };
        // The value is 2^64 - 1. The good summary has already brought 3 reports, so an unchecked
        // 64-bit sum would wrap around to 2.
        row("reports wrap",
            "\"reports\": 18446744073709551615, \"duplicates\": 0, \"withoutId\": 0, \"skipped\": 0",
            "{\"count\": 18446744073709551615, \"situation\": \"passed\"}",
            "its \"reports\" would make the total overflow");
        // The good summary has skipped 2 records, so here the sum would wrap to 1. The reports are
        // in order, which shows that each counter has a check of its own.
        row("skipped wrap",
            "\"reports\": 0, \"duplicates\": 0, \"withoutId\": 0, \"skipped\": 18446744073709551615", "",
            "its \"skipped\" would make the total overflow");
        // 2 and 1 make 3 reports in groups, one more than the 2 that the summary says it counted.
        row("groups over reports", "\"reports\": 2, \"duplicates\": 0, \"withoutId\": 0, \"skipped\": 0",
            "{\"count\": 2, \"situation\": \"passed\"}, {\"count\": 1, \"situation\": \"blocked\"}",
            "its groups hold more reports than its \"reports\"");
        // The value is 2^64 - 6. Adding the good summary's 3 still fits, so the check of the total
        // passes. The groups add up to 2^64 + 3, which would wrap to 3 and seem to be within
        // "reports"; the sum over the groups has to watch for overflow as well.
        row("groups wrap among themselves",
            "\"reports\": 18446744073709551610, \"duplicates\": 0, \"withoutId\": 0, \"skipped\": 0",
            "{\"count\": 18446744073709551610, \"situation\": \"a\"}, {\"count\": 9, \"situation\": \"b\"}",
            "its groups hold more reports than its \"reports\"");
        row("negative reports", "\"reports\": -1, \"duplicates\": 0, \"withoutId\": 0, \"skipped\": 0", "",
            "\"reports\" is no count of reports");
        // A fraction is refused and not rounded: 1.5 could stand for neither 1 nor 2 reports.
        row("fraction of a report", "\"reports\": 1.5, \"duplicates\": 0, \"withoutId\": 0, \"skipped\": 0",
            "", "\"reports\" is no count of reports");
        row("negative group", "\"reports\": 1, \"duplicates\": 0, \"withoutId\": 0, \"skipped\": 0",
            "{\"count\": -1, \"situation\": \"a\"}", "a group without a count");
        // A counter that is missing is not taken as 0, since a total built on it would look exact
        // without being so.
        row("no duplicates", "\"reports\": 0, \"withoutId\": 0, \"skipped\": 0", "",
            "\"duplicates\" is no count of reports");
    }

    void mergeRefusesBadCounts()
    {
        QFETCH(QByteArray, counters);
        QFETCH(QByteArray, groups);
        QFETCH(QString, why);
        // Its counters are 3, 1 and 2, all different from 0 and from each other, so a counter that
        // was lost or mixed up with another would show in the comparisons below.
        const QString good =
            writeFixture(m_dir.path(), QStringLiteral("good.summary.json"),
                         "{\"fleetSummary\": 1, \"by\": [\"situation\"], \"reports\": 3, \"duplicates\": 1, "
                         "\"withoutId\": 0, "
                         "\"skipped\": 2, \"groups\": [{\"count\": 3, \"situation\": \"passed\"}]}");
        const QString bad = writeFixture(m_dir.path(), QStringLiteral("bad.summary.json"),
                                         "{\"fleetSummary\": 1, \"by\": [\"situation\"], " + counters +
                                             ", \"groups\": [" + groups + "]}");
        // The good summary comes first, so the totals are not 0 when the bad one is looked at. The
        // two overflow rows depend on that order.
        const ToolResult merged =
            runTool({"fleet", "summary", "--json", "--merge", "--by", "situation", good, bad});
        QCOMPARE(merged.exitCode, 3);
        QVERIFY2(merged.err.startsWith(QStringLiteral("opengl-check: %1: skipped: ").arg(bad)) &&
                     merged.err.contains(why),
                 qPrintable(merged.err));
        // All the totals equal those of the good summary. The bad one must be checked completely
        // before any part is added, or its valid counters would have slipped in before the fault
        // was found.
        QCOMPARE(summaryCount(merged.out, "reports"), 3);
        QCOMPARE(summaryCount(merged.out, "duplicates"), 1);
        QCOMPARE(summaryCount(merged.out, "skipped"), 2);
        QCOMPARE(groupsOf(merged.out), QStringList{"passed=3"});
    }

    // A value that a spreadsheet would run as a formula is written as text (a quote first, inside
    // the quoting); other values as they are.
    void csvDefusesFormulas_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("cell");
        const auto row = [](const char* name, const char* value, const char* cell) {
            QTest::newRow(name) << QString::fromUtf8(value) << QString::fromUtf8(cell);
        };
        // Two rules meet in this cell: the value gets a single quote in front, and because it is
        // then put in double quotes, each double quote inside is doubled.
        row("equals", "=HYPERLINK(\"http://x\",\"y\")", "\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\"");
        row("plus", "+1+1", "\"'+1+1\"");
        row("minus", "-2+3", "\"'-2+3\"");
        row("at", "@SUM(A1)", "\"'@SUM(A1)\"");
        // Leading white space does not hide the sign: a value that starts with a tab, or with the
        // carriage return of the next row, is marked as well.
        row("tab", "\t=1", "\"'\t=1\"");
        row("carriage return", "\r=1", "\"'\r=1\"");
        row("plain", "passed", "passed");
        // The first character decides. Signs further inside start no formula, so the cell stays
        // bare, without any quoting.
        row("sign inside", "a=b-c", "a=b-c");
    }

    void csvDefusesFormulas()
    {
        QFETCH(QString, value);
        QFETCH(QString, cell);
        // The value is given as the situation, since the CSV is grouped by it. The file has this
        // one record, so the whole output is a header and a single row.
        const QString file = writeFixture(m_dir.path(), QStringLiteral("formula.jsonl"),
                                          reportLine(QStringLiteral("f-1"), value, QStringLiteral("NV136")));
        const ToolResult csv = runTool({"fleet", "summary", "--csv", "--by", "situation", file});
        QCOMPARE(csv.exitCode, 0);
        // Comparing the whole output also shows that nothing follows the count and that both lines
        // end in CR LF.
        QCOMPARE(csv.out, QStringLiteral("situation,count\r\n%1,1\r\n").arg(cell));
    }

    // A hostile incidents file cannot make the proposal's memory grow past its bounds: no candidate
    // is longer than the longest entry, an incident of words too long for one is not covered, and
    // a line longer than a renderer can be is skipped with its file and line named.
    void proposeBoundsCandidates()
    {
        // Here the proposal is asked directly, past the file reading that refuses overlong lines;
        // the second half of the test goes through the command.
        ProposalInput input;
        // 64 words of 300 letters each. An entry is made of whole words, and not even one of these
        // fits within maxEntryBytes, so no candidate can come from this incident.
        std::string huge;
        for (int i = 0; i < 64; ++i)
            huge += (i ? " " : "") + std::string(300, char('a' + i % 26));
        // 200 words, each short enough by itself. The whole text is far too long for an entry, but
        // a run of some of its words fits, so this incident can be covered.
        std::string manyWords;
        for (int i = 0; i < 200; ++i)
            manyWords += (i ? " " : "") + std::string(12, char('a' + i % 26)) + std::to_string(i);
        input.incidents = {huge, manyWords, "NVIDIA GeForce 210"};
        input.fleet = {{"NVIDIA GeForce 210", 3}, {manyWords, 1}};
        const Proposal proposal = proposeEntries(input, ProposalMethod::WeightedCover);
        for (const ProposedEntry& entry : proposal.entries)
            QVERIFY2(entry.text.size() <= maxEntryBytes, entry.text.c_str());
        // The uncovered incidents are given by their index in the input; 0 is the one with the
        // overlong words. The two others take one entry each, as they have no word in common.
        QCOMPARE(proposal.uncovered, std::vector<std::size_t>{0});
        QCOMPARE(proposal.entries.size(), std::size_t(2));

        QByteArray reports = reportLine(QStringLiteral("b-1"), QStringLiteral("passed"),
                                        QStringLiteral("NVIDIA GeForce 210")) +
                             '\n';
        const QString fleet = writeFixture(m_dir.path(), QStringLiteral("bounds.jsonl"), reports);
        QByteArray lines = "NVIDIA GeForce 210\n";
        for (int k = 0; k < 3; ++k) {
            QByteArray line;
            for (int i = 0; i < 64; ++i)
                line += (i ? " " : "") + QByteArray(200, char('a' + k));
            lines += line + '\n';
        }
        const QString incidents = writeFixture(m_dir.path(), QStringLiteral("long-incidents"), lines);
        const ToolResult result = runTool({"fleet", "propose", "--incidents", incidents, fleet});
        // Skipped incidents give status 1, although the good incident still gets its entry, as the
        // last check shows.
        QCOMPARE(result.exitCode, 1);
        for (int line = 2; line <= 4; ++line)
            QVERIFY2(result.err.contains(
                         QStringLiteral("opengl-check: %1:%2: skipped: longer than %3 bytes, the longest "
                                        "incident read\n")
                             .arg(incidents)
                             .arg(line)
                             .arg(maxIncidentBytes)),
                     qPrintable(result.err));
        QVERIFY2(result.out.contains(QLatin1String("Entry 1          'NVIDIA GeForce 210'")),
                 qPrintable(result.out));
    }

    // Cases whose best entries are known: the weighted cover finds them; the plain greedy baseline
    // (most incidents first) blocks more of the fleet where the two differ.
    void proposeKnownBest_data()
    {
        // Each row gives the incidents to block, the fleet they are weighed against and the
        // answer. The entries must be listed in sorted order, because the test sorts what it gets
        // before comparing.
        QTest::addColumn<QStringList>("incidents");
        QTest::addColumn<QStringList>("fleet"); // "count renderer"
        QTest::addColumn<QStringList>("entries");
        // Reports that would be blocked although no incident has their renderer. Versions do not
        // count as a difference: in the second row the 9 reports with other kernel and LLVM
        // versions are not among them, so the number is 0.
        QTest::addColumn<int>("otherReports");
        // In the first row an entry common to all three incidents also matches the 500 reports of
        // the RX 580, so taking the most incidents first costs 500 where the weighted cover costs
        // 0. In the last row both pay 50, as "210M" contains "210" and no run of words avoids it.
        QTest::addColumn<int>("baselineOtherReports");
        // "Radeon HD" covers both Radeon incidents and no other machine; "Series" or "AMD Radeon"
        // would cover three but block the RX 580s.
        QTest::newRow("two models and a third")
            << QStringList{"AMD Radeon HD 3000 Series", "AMD Radeon HD 4000 Series",
                           "AMD Radeon R9 290 Series"}
            << QStringList{"500 AMD Radeon RX 580 Series", "20 AMD Radeon HD 3000 Series",
                           "10 AMD Radeon HD 4000 Series", "5 AMD Radeon R9 290 Series",
                           "300 Mesa Intel(R) HD Graphics 620 (KBL GT2)"}
            << QStringList{"AMD Radeon HD", "AMD Radeon R9 290 Series"} << 0 << 500;
        // Versions do not split a model: one entry without them blocks every version of it.
        QTest::newRow("one model, many versions")
            << QStringList{"AMD TURKS (DRM 2.50.0, 5.10.0-8-amd64, LLVM 11.0.1)",
                           "AMD TURKS (DRM 2.50.0, 6.1.0-28-amd64, LLVM 15.0.6)"}
            << QStringList{"3 AMD TURKS (DRM 2.50.0, 5.10.0-8-amd64, LLVM 11.0.1)",
                           "4 AMD TURKS (DRM 2.50.0, 6.1.0-28-amd64, LLVM 15.0.6)",
                           "9 AMD TURKS (DRM 2.50.0, 6.1.0-18-amd64, LLVM 14.0.6)",
                           "90 AMD CAICOS (DRM 2.50.0, 6.1.0-28-amd64, LLVM 15.0.6)"}
            << QStringList{"AMD TURKS"} << 0 << 0;
        // An incident whose every run of words blocks others: the cheapest is taken.
        QTest::newRow("no free entry")
            << QStringList{"NVIDIA GeForce 210"}
            << QStringList{"7 NVIDIA GeForce 210", "50 NVIDIA GeForce 210M", "900 NVIDIA GeForce RTX 3060"}
            << QStringList{"NVIDIA GeForce 210"} << 50 << 50;
    }

    void proposeKnownBest()
    {
        QFETCH(QStringList, incidents);
        QFETCH(QStringList, fleet);
        QFETCH(QStringList, entries);
        QFETCH(int, otherReports);
        QFETCH(int, baselineOtherReports);
        ProposalInput input;
        for (const QString& incident : incidents)
            input.incidents.push_back(incident.toStdString());
        // The count is the text before the first space, and the rest is the renderer with its own
        // spaces kept: "500 AMD Radeon RX 580 Series" gives 500 and "AMD Radeon RX 580 Series".
        for (const QString& line : fleet)
            input.fleet.emplace_back(line.section(QLatin1Char(' '), 1).toStdString(),
                                     line.section(QLatin1Char(' '), 0, 0).toULongLong());
        const Proposal proposal = proposeEntries(input, ProposalMethod::WeightedCover);
        QStringList proposed;
        for (const ProposedEntry& entry : proposal.entries)
            proposed << QString::fromStdString(entry.text);
        // The order in which the entries were picked is not part of the expectation.
        proposed.sort();
        QCOMPARE(proposed, entries);
        QVERIFY(proposal.uncovered.empty());
        QCOMPARE(int(proposal.otherReports), otherReports);
        // The same input goes to the simpler method, so a difference in the result comes from the
        // method alone. It has to cover all incidents too, or a low cost could come from leaving
        // some out.
        const Proposal baseline = proposeEntries(input, ProposalMethod::MostIncidents);
        QVERIFY(baseline.uncovered.empty());
        QCOMPARE(int(baseline.otherReports), baselineOtherReports);
        // Every entry blocks exactly the reports whose renderer contains it.
        for (const ProposedEntry& entry : proposal.entries) {
            // Counts again by the plainest means, a case-sensitive search for the entry's text. In
            // the first row "AMD Radeon HD" is found in 20 and 10 reports, so its entry must say
            // 30.
            std::uint64_t blocked = 0;
            for (const auto& renderer : input.fleet)
                if (renderer.first.find(entry.text) != std::string::npos)
                    blocked += renderer.second;
            QCOMPARE(entry.blockedReports, blocked);
        }
    }

    // The command: its list is the current one and the new entries; list lint passes it, list
    // diff shows the additions, and an entry the current list already has for the same incidents
    // is named.
    void proposeWritesAList()
    {
        QByteArray reports;
        int id = 0;
        // The id runs on across the calls, so each report has its own and none is dropped as a
        // repeat; the counts given here are the counts that the command sees.
        const auto add = [&](int count, const QString& renderer) {
            for (int i = 0; i < count; ++i)
                reports +=
                    reportLine(QStringLiteral("p-%1").arg(++id), QStringLiteral("passed"), renderer) + '\n';
        };
        // The fleet has 30 + 3 + 2 + 20 = 55 reports. Those with an incident's renderer are 3 + 2
        // = 5, and 5 of 55 is the 9.091 percent expected below.
        add(30, QStringLiteral("NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2"));
        add(3, QStringLiteral("NVIDIA GeForce 210/PCIe/SSE2"));
        add(2, QStringLiteral("Mesa Intel(R) HD Graphics 3000 (SNB GT2)"));
        add(20, QStringLiteral("Mesa Intel(R) UHD Graphics 620 (KBL GT2)"));
        const QString fleet = writeFixture(m_dir.path(), QStringLiteral("propose.jsonl"), reports);
        // The lines end in different ways, one with CR LF and one with LF, and a blank line
        // follows. The carriage return must not become part of an entry, nor the blank line an
        // incident.
        const QString incidents =
            writeFixture(m_dir.path(), QStringLiteral("incidents"),
                         "NVIDIA GeForce 210/PCIe/SSE2\r\nMesa Intel(R) HD Graphics 3000 (SNB GT2)\n\n");
        const QString current =
            writeFixture(m_dir.path(), QStringLiteral("DevicesList"), "GeForce 210\nRadeon HD 3000\n");
        const QString proposed = m_dir.filePath(QStringLiteral("DevicesList.new"));
        const ToolResult result = runTool(
            {"fleet", "propose", "--incidents", incidents, "--list", current, "--output", proposed, fleet});
        QCOMPARE(result.exitCode, 0);
        // Either place is accepted for this entry: as the first one, or on any later line of the
        // output. The order in which the two are printed is left open.
        QVERIFY2(result.out.contains(QLatin1String("Entry 1          'NVIDIA GeForce 210/PCIe/SSE2'")) ||
                     result.out.contains(QLatin1String("'NVIDIA GeForce 210/PCIe/SSE2'\n")),
                 qPrintable(result.out));
        QVERIFY2(result.out.contains(QStringLiteral("  Already listed %1:1 'GeForce 210'").arg(current)),
                 qPrintable(result.out));
        QVERIFY2(result.out.contains(QLatin1String(
                     "2 entries block 5 reports (9.091% of the fleet), 0 with no incident's renderer")),
                 qPrintable(result.out));
        // The current lines come first and in their old order, with the new ones after them. That
        // keeps the diff below to pure additions.
        QCOMPARE(readAll(proposed),
                 QByteArray("GeForce 210\nRadeon HD 3000\nMesa Intel(R) HD Graphics 3000 (SNB GT2)\n"
                            "NVIDIA GeForce 210/PCIe/SSE2\n"));
        const ToolResult lint = runTool({"list", "lint", proposed});
        QCOMPARE(lint.exitCode, 0);
        const ToolResult diff = runTool({"list", "diff", current, proposed});
        QCOMPARE(diff.exitCode, 1);
        QCOMPARE(diff.out, QStringLiteral("+ %1:3: 'Mesa Intel(R) HD Graphics 3000 (SNB GT2)'\n+ %1:4: "
                                          "'NVIDIA GeForce 210/PCIe/SSE2'\n")
                               .arg(proposed));

        // An incident no entry can be made of is named, and the exit status says so.
        const QString odd = writeFixture(m_dir.path(), QStringLiteral("odd-incidents"), "NV\n");
        const ToolResult uncovered = runTool({"fleet", "propose", "--incidents", odd, fleet});
        QCOMPARE(uncovered.exitCode, 1);
        QVERIFY2(uncovered.out.contains(QLatin1String("Not covered      'NV'")), qPrintable(uncovered.out));
        // The output is never written through a link or into something else.
        const QString link = m_dir.filePath(QStringLiteral("link"));
        // The link points to the current list, so a write that followed it would replace the very
        // file that the proposal is based on. The comparison after the run shows that its content
        // is unchanged.
        QVERIFY(QFile::link(current, link));
        const ToolResult throughLink =
            runTool({"fleet", "propose", "--incidents", incidents, "--output", link, fleet});
        QCOMPARE(throughLink.exitCode, 3);
        QCOMPARE(readAll(current), QByteArray("GeForce 210\nRadeon HD 3000\n"));
        // Nor does it make directories for a path that names none there are.
        const QString missing = m_dir.filePath(QStringLiteral("no-such-directory"));
        const ToolResult intoNowhere = runTool({"fleet", "propose", "--incidents", incidents, "--output",
                                                missing + QStringLiteral("/list"), fleet});
        QCOMPARE(intoNowhere.exitCode, 3);
        QVERIFY2(intoNowhere.err.contains(QLatin1String("No such file or directory")),
                 qPrintable(intoNowhere.err));
        // Checked on the disk and not just by the message, since a directory could have been made
        // before the write failed.
        QVERIFY(!QFileInfo::exists(missing));
    }

private:
    // The working directory of all slots, deleted with its contents when the test object goes.
    // Slots give their files different names, and those with rows write theirs anew for each one;
    // a new slot should not reuse a name, and mkfifo and QFile::link fail where one is already
    // taken.
    QTemporaryDir m_dir;
};

// The test process itself needs no display and no platform plugin, so it runs with a
// QCoreApplication. The platforms named in the slots apply to the tool processes that runTool
// starts.
QTEST_GUILESS_MAIN(tst_OpenglCheckFleet)
#include "tst_openglcheck_fleet.moc"
