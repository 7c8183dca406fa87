// Compiled into a program that links the drawing library itself (the tests):
// a reference to its entry keeps the library among the program's needed ones
// (the linker drops a library nothing refers to), and the loader then finds
// it in the process.
namespace vaptab::drawing {
struct entries;
}


extern "C" {
const vaptab::drawing::entries* vaptab_drawing_entries();
extern const vaptab::drawing::entries* (*const vaptab_drawing_reference)();
const vaptab::drawing::entries* (*const vaptab_drawing_reference)() = &vaptab_drawing_entries;
}
