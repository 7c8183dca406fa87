// SPDX-License-Identifier: MIT
// The routines as value-returning functions (<steam/saturation.h>).
#include <steam/saturation.h>
#include <steam/steam.h>

namespace steam {

saturation_pressure_values saturation_pressure(float t_C) {
  saturation_pressure_values p{};
  SATPRS(t_C, p.bar, p.MPa, p.kgf_per_m2);
  return p;
}

float liquid_volume(float t_C, float p_MPa) {
  float V1 = 0.0f;
  STVRG1(t_C, p_MPa, V1);
  return V1;
}

float vapour_volume(float t_C, float p_MPa) {
  float V2 = 0.0f;
  STVL68(t_C, p_MPa, V2);
  return V2;
}

}  // namespace steam
