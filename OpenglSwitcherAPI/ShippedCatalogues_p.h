// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

//
//  W A R N I N G
//  -------------
//
// This file is not part of the OpenglSwitcherAPI API. It exists purely as an implementation
// detail. This header file may change from version to version without notice, or even be
// removed.
//
// We mean it.

#include <cstddef>

namespace Norvane::App::detail {

// One compiled catalogue (.qm) of the dialog's texts, built into the library.
struct ShippedCatalogue
{
    const char* language; // as in the catalogue's file name: "de", "pt_BR", "zh_CN"
    const unsigned char* data;
    std::size_t size;
};

// Generated at build time from the compiled catalogues, in the order of their languages' names.
extern const ShippedCatalogue shippedCatalogues[];
extern const std::size_t shippedCatalogueCount;

} // namespace Norvane::App::detail
