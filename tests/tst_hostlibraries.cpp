// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

// The host's pointer and exception libraries.

#include <host/CallStack.h>
#include <host/IRefCountable.h>
#include <host/RefCountImpl.h>

#include <boost/intrusive_ptr.hpp>

#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

#include <thread>
#include <vector>

namespace {

class Counted : public virtual Norvane::IRefCountable
{
public:
    explicit Counted(int* destroyed) : m_destroyed(destroyed) {}
    ~Counted() override { ++*m_destroyed; }
    std::int32_t AddRef() const override { return m_count.AddRefImpl(); }
    std::int32_t GetRefCount() const override { return m_count.GetRefCountImpl(); }
    std::int32_t Release() const override
    {
        const std::int32_t left = m_count.ReleaseImpl();
        if (left == 0)
            delete this;
        return left;
    }

private:
    Norvane::RefCountImpl m_count;
    int* m_destroyed;
};

// A frame of its own that the call stack must show.
__attribute__((noinline)) std::string stackFromNamedFrame()
{
    return Norvane::GetCallStack();
}

__attribute__((noinline)) std::logic_error logicErrorFromNamedFrame()
{
    return Norvane::AddStack(std::logic_error("logic went wrong"));
}

} // namespace

class tst_HostLibraries : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void refCountStartsEmpty()
    {
        Norvane::RefCountImpl count;
        QCOMPARE(count.GetRefCountImpl(), 0);
        QCOMPARE(count.AddRefImpl(), 1);
        QCOMPARE(count.AddRefImpl(), 2);
        QCOMPARE(count.ReleaseImpl(), 1);
        QCOMPARE(count.ReleaseImpl(), 0);
    }

    void intrusivePointerHooks()
    {
        int destroyed = 0;
        auto* object = new Counted(&destroyed);
        QCOMPARE(object->GetRefCount(), 0);
        Norvane::intrusive_ptr_add_ref(object);
        QCOMPARE(object->GetRefCount(), 1);
        {
            boost::intrusive_ptr<Counted> pointer(object, /*add_ref=*/false);
            boost::intrusive_ptr<Counted> copy = pointer;
            QCOMPARE(object->GetRefCount(), 2);
        }
        QCOMPARE(destroyed, 1);
    }

    // The count is atomic: references taken and dropped on many threads at once add up.
    void countIsThreadSafe()
    {
        int destroyed = 0;
        boost::intrusive_ptr<Counted> shared(new Counted(&destroyed));
        std::vector<std::thread> threads;
        for (int t = 0; t < 8; ++t)
            threads.emplace_back([&shared] {
                for (int i = 0; i < 20000; ++i) {
                    boost::intrusive_ptr<Counted> local = shared;
                }
            });
        for (auto& thread : threads)
            thread.join();
        QCOMPARE(shared->GetRefCount(), 1);
        shared.reset();
        QCOMPARE(destroyed, 1);
    }

    // The stack resolves no source line where it is built (that costs hundreds of milliseconds
    // on a failed check); each frame carries what resolves it offline, with the public tools.
    void callStackResolvesOffline_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QString>("expected"); // in what the tool says of the frame
        QTest::newRow("addr2line, function")
            << QStringLiteral("addr2line") << QStringLiteral("stackFromNamedFrame");
        QTest::newRow("addr2line, line")
            << QStringLiteral("addr2line") << QStringLiteral("tst_hostlibraries.cpp:");
        QTest::newRow("readelf, build-id") << QStringLiteral("readelf") << QStringLiteral("Build ID: ");
    }

    void callStackResolvesOffline()
    {
        QFETCH(QString, tool);
        QFETCH(QString, expected);
        const std::string stack = stackFromNamedFrame();
        QVERIFY2(stack.find(".cpp:") == std::string::npos, stack.c_str());
        // GetCallStack's own frame is not part of what it reports.
        QVERIFY2(stack.find("Norvane::GetCallStack") == std::string::npos, stack.c_str());
        // Functions of the dynamic symbol table come by name.
        QVERIFY2(stack.find("QTest::qExec(") != std::string::npos, stack.c_str());

        const QRegularExpressionMatch first =
            QRegularExpression(
                QStringLiteral("^ 0# .* in (\\S+) \\((0x[0-9a-f]+), build-id ([0-9a-f]{40})\\)\n"))
                .match(QString::fromStdString(stack));
        QVERIFY2(first.hasMatch(), stack.c_str());
        // The program itself is named as it was started.
        QCOMPARE(QFileInfo(first.captured(1)).canonicalFilePath(),
                 QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath());
        QProcess resolver;
        // What the tools say is matched in English, whatever the builder's locale (LANGUAGE=fr
        // would translate readelf's "Build ID").
        QProcessEnvironment english = QProcessEnvironment::systemEnvironment();
        english.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
        english.remove(QStringLiteral("LANGUAGE"));
        resolver.setProcessEnvironment(english);
        if (tool == QLatin1String("addr2line"))
            resolver.start(tool, {QStringLiteral("-f"), QStringLiteral("-C"), QStringLiteral("-e"),
                                  first.captured(1), first.captured(2)});
        else
            resolver.start(tool, {QStringLiteral("-n"), first.captured(1)});
        QVERIFY2(resolver.waitForFinished(30000), qPrintable(resolver.errorString()));
        const QString said = QString::fromLocal8Bit(resolver.readAllStandardOutput());
        QVERIFY2(said.contains(tool == QLatin1String("readelf") ? expected + first.captured(3) : expected),
                 qPrintable(said));
    }

    void addStackKeepsTypeAndMessage()
    {
        const std::string logicText = logicErrorFromNamedFrame().what();
        QVERIFY(logicText.rfind("logic went wrong\n", 0) == 0);
        QVERIFY2(logicText.find("\n 0# ") != std::string::npos, logicText.c_str());

        const std::out_of_range derived = Norvane::AddStack(std::out_of_range("index 7"));
        QVERIFY(std::string(derived.what()).rfind("index 7\n", 0) == 0);
        const std::runtime_error runtime = Norvane::AddStack(std::runtime_error("disk full"));
        QVERIFY(std::string(runtime.what()).rfind("disk full\n", 0) == 0);
    }
};

QTEST_GUILESS_MAIN(tst_HostLibraries)
#include "tst_hostlibraries.moc"
