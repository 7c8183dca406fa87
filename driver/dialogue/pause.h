// SPDX-License-Identifier: MIT
// The pause before printing: the user sets the paper, or runs a command.
#pragma once

#include "dialogue/console.h"
#include "platform/platform.h"

namespace vaptab {

void pause(console& con, platform& p);

}  // namespace vaptab
