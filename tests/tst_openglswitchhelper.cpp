// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

// The switch helper's fixed answers and the reference-counted switcher it hands out.

#include <OpenglSwitcherAPI/OpenglSwitchHelper.h>

#include <QtTest>

#include <atomic>
#include <cstdlib>
#include <new>

using namespace Norvane::App;

// The switcher's class is the library's own, so its destruction is observed where it frees its
// memory: this program replaces the global allocation functions, which the library uses too.
namespace {
// Address of the block whose release is counted; null while nothing is watched. It is atomic
// because the replaced operators run on whichever thread frees memory.
std::atomic<void*> watchedBlock{nullptr};
std::atomic<int> watchedFrees{0};

void noteFree(void* block)
{
    // Without the null check, deleting a null pointer while nothing is watched would compare equal
    // and be counted.
    if (block && block == watchedBlock.load())
        ++watchedFrees;
}
} // namespace

void* operator new(std::size_t size)
{
    // malloc(0) may return null, which would look like a failure here, so a request for zero bytes
    // asks for one.
    if (void* block = std::malloc(size ? size : 1))
        return block;
    throw std::bad_alloc();
}
void operator delete(void* block) noexcept
{
    // The address is compared before the block goes back to malloc, which may hand it out again at
    // once.
    noteFree(block);
    std::free(block);
}
// Compilers may call this sized form when they know the type's size, so it counts in the same way
// as the other one.
void operator delete(void* block, std::size_t) noexcept
{
    noteFree(block);
    std::free(block);
}

namespace {

// Starts watching the heap block of a switcher: the most derived object's address.
void watch(const IOpenglSwitcher* switcher)
{
    watchedFrees = 0;
    // An interface pointer can point inside the object, while operator delete receives the start
    // of the block. The cast to void pointer yields that start, so the two addresses can be
    // compared.
    watchedBlock = const_cast<void*>(dynamic_cast<const void*>(switcher));
}

} // namespace

class tst_OpenglSwitchHelper : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fixedAnswers_data()
    {
        QTest::addColumn<QList<int>>("requests");
        QTest::newRow("no request") << QList<int>{};
        QTest::newRow("software") << QList<int>{Software};
        QTest::newRow("native, software, unspecified") << QList<int>{Native, Software, Unspecified};
        QTest::newRow("out of range") << QList<int>{7, -1};
    }

    void fixedAnswers()
    {
        QFETCH(QList<int>, requests);
        for (int request : requests)
            OpenglSwitchHelper::requestImplementationSwitch(static_cast<OpenglImplementation>(request));
        // The same answers are expected for each row: even after Software was requested, the
        // requested implementation reads Unspecified.
        QCOMPARE(OpenglSwitchHelper::currentImplementation(), Native);
        QCOMPARE(OpenglSwitchHelper::requestedImplementation(), Unspecified);
        QVERIFY(!OpenglSwitchHelper::softwareImplementationExist());
        QVERIFY(!OpenglSwitchHelper::downloadedSoftwareImplementationExist());
    }

    void switcherCountsItsReferences()
    {
        boost::intrusive_ptr<IOpenglSwitcher> switcher = OpenglSwitchHelper::createSwitcher(nullptr);
        QVERIFY(switcher);
        QCOMPARE(switcher->GetRefCount(), 1);
        {
            boost::intrusive_ptr<IOpenglSwitcher> copy = switcher;
            QCOMPARE(switcher->GetRefCount(), 2);
        }
        QCOMPARE(switcher->GetRefCount(), 1);
        // Both calls return the count after the change. The pair is balanced, so the smart pointer
        // still holds the last reference.
        QCOMPARE(switcher->AddRef(), 2);
        QCOMPARE(switcher->Release(), 1);
    }

    void lastReleaseDestroysOnce()
    {
        boost::intrusive_ptr<IOpenglSwitcher> switcher = OpenglSwitchHelper::createSwitcher(nullptr);
        watch(switcher.get());
        // The original and three copies make four references.
        boost::intrusive_ptr<IOpenglSwitcher> copies[3] = {switcher, switcher, switcher};
        QCOMPARE(switcher->GetRefCount(), 4);
        switcher.reset();
        for (auto& copy : copies) {
            // Checked with 3, 2 and 1 references left: nothing may be freed until the last copy
            // lets go.
            QCOMPARE(watchedFrees.load(), 0);
            copy.reset();
        }
        QCOMPARE(watchedFrees.load(), 1);
        // Stops the watch, since a later allocation may get the same address.
        watchedBlock = nullptr;
    }

    void releaseReportsWhatIsLeft()
    {
        // detach() gives up the pointer without releasing it, so the test owns the one reference
        // and must release it by hand.
        IOpenglSwitcher* raw = OpenglSwitchHelper::createSwitcher(nullptr).detach();
        watch(raw);
        QCOMPARE(raw->GetRefCount(), 1);
        QCOMPARE(raw->AddRef(), 2);
        QCOMPARE(raw->Release(), 1);
        QCOMPARE(watchedFrees.load(), 0);
        // This release destroys the object, so raw must not be used after it.
        QCOMPARE(raw->Release(), 0);
        QCOMPARE(watchedFrees.load(), 1);
        watchedBlock = nullptr;
    }

    void switchersAreIndependent()
    {
        QWidget* noParent = nullptr;
        auto first = OpenglSwitchHelper::createSwitcher(noParent);
        auto second = OpenglSwitchHelper::createSwitcher(noParent);
        QVERIFY(first.get() != second.get());
        auto extra = first;
        QCOMPARE(first->GetRefCount(), 2);
        QCOMPARE(second->GetRefCount(), 1);
    }

    void applySwitchDoesNothing()
    {
        auto switcher = OpenglSwitchHelper::createSwitcher(nullptr);
        int callbackCalls = 0;
        const std::function<bool()> confirm = [&callbackCalls] {
            ++callbackCalls;
            return true;
        };
        QCOMPARE(switcher->applyImplentationSwitch(confirm, OpenglImplSwitchDetailLevel(1), Success, nullptr),
                 0);
        QCOMPARE(callbackCalls, 0);
        // Calling an empty std::function would throw std::bad_function_call, so this also shows
        // that the callback is left alone.
        QCOMPARE(switcher->applyImplentationSwitch(std::function<bool()>(), OpenglImplSwitchDetailLevel(0),
                                                   OpenglStatus(5), nullptr),
                 0);
        QCOMPARE(switcher->GetRefCount(), 1);
    }
};

QTEST_GUILESS_MAIN(tst_OpenglSwitchHelper)
#include "tst_openglswitchhelper.moc"
