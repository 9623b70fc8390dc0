#pragma once

namespace Norvane::App {

// The block-list step of a Strict check: true when the probe's renderer is on the list.
bool isRendererBlocked();

} // namespace Norvane::App
