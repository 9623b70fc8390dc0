// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include <OpenglSwitcherAPI/OpenglSwitchHelper.h>

#include <host/RefCountImpl.h>

namespace Norvane::App {
namespace {

// A reference-counted switcher that switches nothing. It lives on the heap and deletes itself when
// the last reference goes.
class OpenglSwitcher : public virtual IOpenglSwitcher
{
public:
    ~OpenglSwitcher() override = default;

    std::int32_t AddRef() const override { return m_refCount.AddRefImpl(); }
    std::int32_t GetRefCount() const override { return m_refCount.GetRefCountImpl(); }

    std::int32_t Release() const override
    {
        // The count is copied to a local because m_refCount no longer exists after the delete,
        // while the caller still needs the result.
        const std::int32_t left = m_refCount.ReleaseImpl();
        if (left == 0)
            delete this;
        return left;
    }

    // Ignores its arguments, never calls the callback and returns 0 for every status.
    int applyImplentationSwitch(const std::function<bool()>&, OpenglImplSwitchDetailLevel, OpenglStatus,
                                const boost::intrusive_ptr<Norvane::Tracking::IApplicationTracker>&) override
    {
        return 0;
    }

private:
    RefCountImpl m_refCount;
};

} // namespace

boost::intrusive_ptr<IOpenglSwitcher> OpenglSwitchHelper::createSwitcher(QWidget*)
{
    // A throwing RefCountImpl constructor makes the new-expression free the memory itself.
    boost::intrusive_ptr<IOpenglSwitcher> switcher(new OpenglSwitcher, /*add_ref=*/false);
    // The pointer above was taken without counting, so this call adds the reference that its
    // destructor will release.
    intrusive_ptr_add_ref(static_cast<const IRefCountable*>(switcher.get()));
    return switcher;
}

// With Native as the constant answer, a passed check in runCheck() stores a failure count of 0,
// never 1.
OpenglImplementation OpenglSwitchHelper::currentImplementation()
{
    return Native;
}

bool OpenglSwitchHelper::softwareImplementationExist()
{
    return false;
}

bool OpenglSwitchHelper::downloadedSoftwareImplementationExist()
{
    return false;
}

void OpenglSwitchHelper::requestImplementationSwitch(OpenglImplementation)
{}

// Unspecified even after requestImplementationSwitch(), which records nothing.
OpenglImplementation OpenglSwitchHelper::requestedImplementation()
{
    return Unspecified;
}

} // namespace Norvane::App
