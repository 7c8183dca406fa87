#include <steam/steam.h>
namespace steam {
// placeholder until the routine lands
void STVL68(const float&, const float&, float& V) { V = 0.0f; }
}
