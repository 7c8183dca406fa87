// vaptab: the table of saturated water and steam.
#include "driver/platform.h"
#include "driver/vaptab.h"

int main() { vaptab::VAPTAB(vaptab::system_platform()); }
