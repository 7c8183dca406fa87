// A platform whose printer prints pages where the printer setting asks for
// them ("pdf:FILE", or the spooler when the setting is unset and the build
// can draw), and is the inner platform's line-printer destination otherwise.
// The program puts it around the system platform, so that the operating
// system's layer knows nothing of pages.
#pragma once

#include <memory>
#include <string_view>

#include "platform/platform.h"

namespace vaptab::pages {

class page_printing_platform final : public platform {
 public:
  // setting: the printer setting, nullptr when unset.
  page_printing_platform(platform& inner, const char* setting) : inner_(&inner), setting_(setting) {}
  output_device& screen() override { return inner_->screen(); }
  output_device& error_stream() override { return inner_->error_stream(); }
  input_device& keyboard() override { return inner_->keyboard(); }
  bool interactive() override { return inner_->interactive(); }
  bool keyboard_is_terminal() override { return inner_->keyboard_is_terminal(); }
  bool screen_is_terminal() override { return inner_->screen_is_terminal(); }
  std::unique_ptr<output_device> open_printer() override;
  void run_command(std::string_view command) override { inner_->run_command(command); }
  [[noreturn]] void terminate(int status) override;

 private:
  platform* inner_;
  const char* setting_;
};

}  // namespace vaptab::pages
