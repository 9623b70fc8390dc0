// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#include "CoreProfileRetry_p.h"

#include <utility>

namespace Norvane::Ogl::detail {

OglInfo defaultAttempt(OglInfo answer)
{
    answer.setAttempt("default");
    return answer;
}

bool needsCoreRetry(const OglInfo& answer)
{
    return answer.majorVersion() < 3;
}

OglInfo withCoreRetry(OglInfo answer, const std::function<std::optional<OglInfo>()>& coreAttempt)
{
    answer = defaultAttempt(std::move(answer));
    if (!needsCoreRetry(answer))
        return answer;
    std::optional<OglInfo> core = coreAttempt();
    // Only the major versions are compared and a tie keeps the default attempt: a default answer
    // of 2.1 gives way to a core answer of 3.2, but stands against a core answer of 2.1.
    if (!core || core->majorVersion() <= answer.majorVersion())
        return answer;
    core->setAttempt("3.2 core retry");
    return std::move(*core);
}

} // namespace Norvane::Ogl::detail
