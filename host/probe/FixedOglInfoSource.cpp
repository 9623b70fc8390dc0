// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include <host/FixedOglInfoSource.h>

#include <utility>

namespace Norvane::Ogl {

FixedOglInfoSource::FixedOglInfoSource(OglInfo info) : m_info(std::move(info))
{}

OglInfo FixedOglInfoSource::Probe()
{
    return m_info;
}

} // namespace Norvane::Ogl
