// SPDX-License-Identifier: MIT
// VAPTAB: the table of saturated water and steam, from its dialogue to the
// stop.
#pragma once

#include "platform/platform.h"

namespace vaptab {

[[noreturn]] void VAPTAB(platform& p);

}  // namespace vaptab
