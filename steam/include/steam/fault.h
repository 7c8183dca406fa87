// SPDX-License-Identifier: MIT
// Arithmetic faults of the steam routines, and the handler they go to.
//
// The handler is the calling thread's own: callers on several threads each
// see only their own faults.
#pragma once

#include <steam/version.h>  // stops a translation unit older than C++20, once

#if __cplusplus >= 202002L

namespace steam {

// Where inside the routines a fault happened: a routine that numbers its
// statements (STVRG1, STVL68) gives its name and the statement's number.
// SATPRS numbers none, nor does the density of a table row: a fault there
// has no module, and is the caller's to place (at its call).
struct position {
  const char* module = nullptr;  // nullptr: not inside a numbered routine
  int statement = 0;
};

enum class fault_kind {
  floating_point,  // number: a floating_point_error
  math_function,   // number: a math_function_error; function names the function
};

// The numbers of the faults of each kind, as the run-time error codes give them.
enum class floating_point_error : int { invalid = 1, divide_by_zero = 3, overflow = 4 };
enum class math_function_error : int { domain = 1, singularity = 2, overflow = 3 };

struct fault {
  fault_kind kind;
  int number;            // the fault's code within its kind (the enums above)
  const char* function;  // "log", "exp" or "sqrt" for math-function errors, else nullptr
  position where;        // inside which routine and statement, if a numbered one

  constexpr floating_point_error floating_point() const noexcept { return static_cast<floating_point_error>(number); }
  constexpr math_function_error math_function() const noexcept { return static_cast<math_function_error>(number); }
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
