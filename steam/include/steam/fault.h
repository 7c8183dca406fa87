// Arithmetic faults of the steam routines, the handler they go to, and the
// position record that says where they happened.
//
// Both the handler and the position are the calling thread's own: callers on
// several threads each see only their own faults and positions.
#pragma once

#include <steam/version.h>  // stops a translation unit older than C++20, once

#if __cplusplus >= 202002L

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
// Back to "nothing recorded", as at the start of a thread.
void reset_position() noexcept;

enum class fault_kind {
  floating_point,  // number: 1 invalid, 3 divide by 0, 4 overflow
  math_function,   // number: 1 DOMAIN, 2 SING, 3 OVERFLOW; function names it
};

struct fault {
  fault_kind kind;
  int number;
  const char* function;  // "log", "exp" or "sqrt" for math-function errors, else nullptr
  position where;        // the position recorded when the fault happened
};

// Called for every fault, on the thread that met it, with its context. It may
// end the process, throw, or return; when it returns, the computation goes on
// with the IEEE default result. With no function (the default of every
// thread) faults are ignored in that way.
struct fault_handler {
  void (*function)(void* context, const fault& f) = nullptr;
  void* context = nullptr;
};

// A handler that calls a plain function, with no context.
template <void (*Function)(const fault&)>
constexpr fault_handler plain_fault_handler() noexcept {
  return fault_handler{[](void*, const fault& f) { Function(f); }, nullptr};
}

// Installs a handler for the calling thread and returns the previous one.
fault_handler set_fault_handler(fault_handler handler) noexcept;

// Installs a handler for the calling thread while it lives, and gives the
// previous one back when it ends (also when a handler's exception unwinds it).
class scoped_fault_handler {
 public:
  explicit scoped_fault_handler(fault_handler handler) noexcept : previous_(set_fault_handler(handler)) {}
  // An object whose on_fault(const fault&) takes the faults.
  template <class Handler>
  explicit scoped_fault_handler(Handler& handler) noexcept
      : scoped_fault_handler(fault_handler{
            [](void* context, const fault& f) { static_cast<Handler*>(context)->on_fault(f); }, &handler}) {}
  ~scoped_fault_handler() { set_fault_handler(previous_); }
  scoped_fault_handler(const scoped_fault_handler&) = delete;
  scoped_fault_handler& operator=(const scoped_fault_handler&) = delete;

 private:
  fault_handler previous_;
};

}  // namespace steam

#endif  // C++20
