// Arithmetic faults of the steam routines, and the position record that says
// where they happened.
#pragma once

namespace steam {

// Where the program is: a module name and a statement number within it.
// Modules record their position before each statement; a module that records
// nothing (SATPRS) is seen at the position of its caller's call.
struct position {
  const char* module = nullptr;  // nullptr while nothing has been recorded
  int statement = 0;
};

void record_position(const char* module, int statement) noexcept;
position recorded_position() noexcept;

enum class fault_kind {
  floating_point,  // number: 1 invalid, 3 divide by 0, 4 overflow
  math_function,   // number: 1 DOMAIN, 2 SING, 3 OVERFLOW; function names it
};

struct fault {
  fault_kind kind;
  int number;
  const char* function;  // "log", "exp" or "sqrt" for math-function errors, else nullptr
  position where;
};

// Called for every fault, on the thread that met it. It may end the process,
// throw, or return; when it returns, the computation goes on with the IEEE
// default result. The default handler returns.
using fault_handler = void (*)(const fault&);

// Installs a handler (nullptr restores the default) and returns the previous one.
fault_handler set_fault_handler(fault_handler handler) noexcept;

}  // namespace steam
