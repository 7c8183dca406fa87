// The library's version, the saturation pressure at 100 C, and a fault kept
// inside the caller.
#include <steam/steam.h>

#include <cstdio>
#include <string>

struct steam_fault {
  steam::fault what;
};
static void throw_fault(const steam::fault& f) { throw steam_fault{f}; }

int main() {
  std::printf("steam %d.%d.%d %s\n", STEAM_VERSION_MAJOR, STEAM_VERSION_MINOR, STEAM_VERSION_PATCH,
              STEAM_VERSION_STRING);
  float pbar, pmpa, pkgm2;
  steam::SATPRS(100.0f, pbar, pmpa, pkgm2);
  std::printf("%.9g MPa\n", static_cast<double>(pmpa));

  const steam::scoped_fault_handler faults(steam::plain_fault_handler<throw_fault>());
  try {
    float v2;
    steam::STVL68(100.0f, 0.0f, v2);  // zero pressure divides by zero
    std::printf("no fault\n");
  } catch (const steam_fault& f) {
    std::printf("fault %d in %s\n", f.what.number, f.what.where.module);
  }
}
