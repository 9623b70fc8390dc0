// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

//
//  W A R N I N G
//  -------------
//
// This file is not part of the NorvaneHost API. It exists purely as an implementation detail. This
// header file may change from version to version without notice, or even be removed.
//
// We mean it.

#include <host/OglInfo.h>

#include <functional>
#include <optional>

namespace Norvane::Ogl::detail {

// Some drivers offer OpenGL 3 and later only in a core profile context. Every probe route asks
// the context made as the host asked first (the default attempt) and, where that reports less
// than 3.0, a 3.2 core profile context as well, whose answer it keeps when it reports more.

// The answer of the default attempt, named as such.
OglInfo defaultAttempt(OglInfo answer);

// Whether the default attempt's answer calls for the core retry.
bool needsCoreRetry(const OglInfo& answer);

// The default attempt's answer, or the core retry's where that is called for and reports a higher
// version. coreAttempt makes, asks and destroys the retry's context; it runs only when called
// for, and nothing from it (it could not be made) leaves the default answer standing.
OglInfo withCoreRetry(OglInfo answer, const std::function<std::optional<OglInfo>()>& coreAttempt);

} // namespace Norvane::Ogl::detail
