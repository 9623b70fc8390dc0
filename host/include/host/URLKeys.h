// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

#include <cstdint>

namespace Norvane {

/// The application's link keys. Its key table numbers them 1 to 105; only the members that the
/// OpenGL library asks for are spelled out here, the others keep their numbers in the host's table.
/// @since 1.0
enum URLKeys : std::int32_t {
    FAQ_URL_erroropengl = 10,           ///< The support centre's page on OpenGL errors.
    DRIVER_UPDATE_GUIDE_URL_other = 48, ///< The guide to updating the graphics driver.
};

} // namespace Norvane
