// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

#include <host/IOglInfoSource.h>

namespace Norvane::Ogl {

/// Answers with the same OglInfo every time: for hosts that know their renderer in advance and
/// for diagnostics that ask "what would the check say on that machine".
/// @since 1.0
class NORVANEHOST_EXPORT FixedOglInfoSource : public IOglInfoSource
{
public:
    /// A source that answers info to every probe.
    explicit FixedOglInfoSource(OglInfo info);
    OglInfo Probe() override;

private:
    OglInfo m_info;
};

} // namespace Norvane::Ogl
