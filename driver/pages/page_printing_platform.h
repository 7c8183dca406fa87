// SPDX-License-Identifier: MIT
// A platform whose printer prints pages where the printer setting asks for
// them ("pdf:FILE", or the spooler when the setting is unset and the build
// can draw), and is the inner platform's line-printer destination otherwise.
// The program puts it around the system platform, so that the operating
// system's layer knows nothing of pages.
#pragma once

#include <memory>

#include "platform/platform.h"

namespace vaptab::pages {

class page_printing_platform final : public forwarding_platform {
 public:
  // setting: the printer setting, nullptr when unset.
  page_printing_platform(platform& inner, const char* setting) : forwarding_platform(inner), setting_(setting) {}
  std::unique_ptr<output_device> open_printer() override;

 private:
  const char* setting_;
};

}  // namespace vaptab::pages
