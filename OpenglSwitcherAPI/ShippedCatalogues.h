#pragma once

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
