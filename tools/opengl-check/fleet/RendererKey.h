// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace OpenglCheck {

// The placeholder that stands for a version number in a normalised renderer.
constexpr char rendererVersionPlaceholder = '#';

// The renderer string with the version numbers inside it (LLVM, DRM, Mesa, Gallium, Vulkan,
// Direct3D driver and kernel releases) replaced by the placeholder, so that one GPU model on one
// driver is one group however often its stack is updated. The rules are those of
// docs/block-list.md ("Grouping renderers"); everything else stays as it is.
std::string normalisedRenderer(std::string_view renderer);

// Where those version numbers stand in the renderer: [start, end) byte ranges, in order.
std::vector<std::pair<std::size_t, std::size_t>> rendererVersionSpans(std::string_view renderer);

// Whether the word ends with a word that a version number follows ("LLVM", "DRM", ...).
bool endsWithVersionWord(std::string_view text);

} // namespace OpenglCheck
