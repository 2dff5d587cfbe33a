#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The headless backend: input from a script, a virtual clock, PNG and text snapshots.

#include <memory>
#include <string>

#include "platform/backend.h"

namespace platform {

std::unique_ptr<Backend> MakeHeadlessBackend(const BackendContext& context, std::string& error);

}  // namespace platform
