// A Cairo surface whose file goes into a string or to a device: the
// callbacks that take its bytes, and the end that finishes it and says
// whether it all went well.
#pragma once

#include <string>
#include <string_view>

#include <cairo.h>

#include "platform/platform.h"

namespace vaptab::drawing {

inline cairo_status_t append_to_string(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// The callback that hands a surface's bytes to a device as they come; the
// first failed write ends the surface.
inline cairo_status_t write_to_device(void* closure, const unsigned char* data, unsigned int length) {
  return static_cast<output_device*>(closure)->write(std::string_view(reinterpret_cast<const char*>(data), length)) == 0
             ? CAIRO_STATUS_SUCCESS
             : CAIRO_STATUS_WRITE_ERROR;
}

// Finishes and destroys the surface. False, with `cause` saying what could
// not be made and why, when the surface or an earlier step (`earlier`, such
// as writing a PNG) failed.
inline bool finish_surface(cairo_surface_t* surface, cairo_status_t earlier, std::string& cause, const char* what) {
  cairo_surface_finish(surface);
  const cairo_status_t status = earlier != CAIRO_STATUS_SUCCESS ? earlier : cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    cause = std::string("cannot ") + what + ": " + cairo_status_to_string(status);
    return false;
  }
  return true;
}

// The same for a surface whose stream fills `bytes`, left empty on a failure.
inline bool finish_stream(cairo_surface_t* surface, cairo_status_t earlier, std::string& bytes, std::string& cause,
                          const char* what) {
  if (finish_surface(surface, earlier, cause, what)) return true;
  bytes.clear();
  return false;
}

}  // namespace vaptab::drawing
