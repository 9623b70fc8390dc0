// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include <host/IRefCountable.h>
#include <host/RefCountImpl.h>

namespace Norvane {

IRefCountable::~IRefCountable() = default;

void intrusive_ptr_add_ref(const IRefCountable* object)
{
    object->AddRef();
}

void intrusive_ptr_release(const IRefCountable* object)
{
    object->Release();
}

std::int32_t RefCountImpl::AddRefImpl() const
{
    return m_count.fetch_add(1, std::memory_order_relaxed) + 1;
}

std::int32_t RefCountImpl::GetRefCountImpl() const
{
    return m_count.load(std::memory_order_relaxed);
}

std::int32_t RefCountImpl::ReleaseImpl() const
{
    // acq_rel: the thread that drops the last reference sees every write made through the others
    // before it deletes the object.
    return m_count.fetch_sub(1, std::memory_order_acq_rel) - 1;
}

} // namespace Norvane
