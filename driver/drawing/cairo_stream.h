// A Cairo surface whose file goes into a string: the callback that collects
// its bytes, and the end that finishes it and says whether it all went well.
#pragma once

#include <string>

#include <cairo.h>

namespace vaptab::drawing {

inline cairo_status_t append_to_string(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// Finishes and destroys the surface whose stream fills `bytes`. False, with
// `bytes` empty and `cause` saying what could not be made and why, when the
// surface or an earlier step (`earlier`, such as writing a PNG) failed.
inline bool finish_stream(cairo_surface_t* surface, cairo_status_t earlier, std::string& bytes, std::string& cause,
                          const char* what) {
  cairo_surface_finish(surface);
  const cairo_status_t status = earlier != CAIRO_STATUS_SUCCESS ? earlier : cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    cause = std::string("cannot ") + what + ": " + cairo_status_to_string(status);
    bytes.clear();
    return false;
  }
  return true;
}

}  // namespace vaptab::drawing
