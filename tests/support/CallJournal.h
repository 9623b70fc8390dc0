// SPDX-FileCopyrightText: 2026 Norvane
//
// SPDX-License-Identifier: MIT

#pragma once

#include <string>
#include <vector>

// The order in which the fakes and the log sink saw the calls of one check.
using CallJournal = std::vector<std::string>;
