// SPDX-License-Identifier: MIT
// A Cairo surface whose file goes to a sink: the callback that takes its
// bytes, and the end that finishes it and says whether it all went well.
#pragma once

#include <string>

#include <cairo.h>

#include "drawing/drawing_abi.h"

namespace vaptab::drawing {

// Hands a surface's bytes to the sink as they come; the first failed write
// ends the surface.
inline cairo_status_t write_to_sink(void* closure, const unsigned char* data, unsigned int length) {
  const auto* sink = static_cast<const vaptab_drawing_sink*>(closure);
  return sink->write(sink->context, reinterpret_cast<const char*>(data), length) == 0 ? CAIRO_STATUS_SUCCESS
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

}  // namespace vaptab::drawing
