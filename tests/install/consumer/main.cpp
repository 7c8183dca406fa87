// SPDX-License-Identifier: MIT
// The README's example of the library: the saturation line by temperature
// and by pressure, a pressure off the line, and a fault kept inside the
// caller; and the library's version, the package's.
#include <steam/fault.h>
#include <steam/saturation.h>
#include <steam/version.h>

#include <cstdio>
#include <optional>

struct steam_fault {
  steam::fault what;
};
static void throw_fault(const steam::fault& f) { throw steam_fault{f}; }

int main() {
  std::printf("steam %d.%d.%d %s\n", STEAM_VERSION_MAJOR, STEAM_VERSION_MINOR, STEAM_VERSION_PATCH,
              STEAM_VERSION_STRING);
  // By temperature: 100 deg C.
  const steam::saturation_pressure_values p = steam::saturation_pressure(100.0f);
  const float v1 = steam::liquid_volume(100.0f, p.MPa);
  const float v2 = steam::vapour_volume(100.0f, p.MPa);
  std::printf("100 C: %.9g MPa, %.7g kgf/m2, v1 %.7g m3/kg, v2 %.7g m3/kg, %.7g kg/m3\n",
              static_cast<double>(p.MPa), static_cast<double>(p.kgf_per_m2), static_cast<double>(v1),
              static_cast<double>(v2), static_cast<double>(steam::density(v2)));
  // By pressure: one standard atmosphere, and a pressure above the critical point.
  if (const std::optional<float> t = steam::saturation_temperature(0.101325f)) {
    std::printf("0.101325 MPa: %.9g C\n", static_cast<double>(*t));
  }
  if (!steam::saturation_temperature(30.0f)) std::printf("30 MPa: not on the saturation line\n");
  // This thread's faults go to the handler while the guard lives: it may
  // return (the computation goes on with an infinity or a NaN) or throw.
  const steam::scoped_fault_handler faults(steam::plain_fault_handler<throw_fault>());
  try {
    std::printf("v2 %g\n", static_cast<double>(steam::vapour_volume(100.0f, 0.0f)));
  } catch (const steam_fault& f) {
    if (f.what.floating_point() == steam::floating_point_error::divide_by_zero) {
      std::printf("zero pressure: division by zero in %s(%d)\n", f.what.where.module, f.what.where.statement);
    }
  }
}
