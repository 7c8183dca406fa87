// SPDX-License-Identifier: MIT
// The floating-point environment the routines compute in, whatever their
// caller has set: round to nearest, the x87 precision control at 64 bits,
// every exception masked, the status flags clear. Each public entry holds one
// for its whole call; the caller's own environment, status flags included, is
// back when it ends, also when a fault handler's exception unwinds it.
//
// On x86 it touches only what differs: fegetenv and fesetenv each store and
// load the whole x87 environment, about 200 ns a call together, while the
// control word, the status word and MXCSR are read in a few nanoseconds, and
// the caller's status flags, almost always clear, come back with fnclex.
#pragma once

#include <cfenv>
#include <cstdint>

namespace steam {

#if defined(__x86_64__) || defined(__i386__)

class fp_environment {
 public:
  static constexpr std::uint16_t x87_default = 0x037F;   // nearest, 64 bits, all masked
  static constexpr std::uint32_t mxcsr_default = 0x1F80;  // nearest, all masked, no flush to zero
  static constexpr std::uint16_t x87_flags = 0x3F;

  fp_environment() noexcept {
    __asm__ volatile("fnstcw %0\n\tfnstsw %1\n\tstmxcsr %2" : "=m"(x87_control_), "=m"(x87_status_), "=m"(mxcsr_));
    if (x87_control_ != x87_default) load_x87_control(x87_default);
    if ((x87_status_ & x87_flags) != 0) __asm__ volatile("fnclex" : : : "memory");
    if (mxcsr_ != mxcsr_default) __asm__ volatile("ldmxcsr %0" : : "m"(mxcsr_default) : "memory");
  }
  ~fp_environment() {
    std::uint16_t sw;
    std::uint32_t mx;
    __asm__ volatile("fnstsw %0\n\tstmxcsr %1" : "=m"(sw), "=m"(mx) : : "memory");
    if ((x87_status_ & x87_flags) == 0) {
      // Flags first, so that an exception the caller unmasked is not left pending.
      if ((sw & x87_flags) != 0) __asm__ volatile("fnclex" : : : "memory");
      if (x87_control_ != x87_default) load_x87_control(x87_control_);
    } else {
      restore_x87_flags();
    }
    if (mx != mxcsr_) __asm__ volatile("ldmxcsr %0" : : "m"(mxcsr_) : "memory");
  }
  fp_environment(const fp_environment&) = delete;
  fp_environment& operator=(const fp_environment&) = delete;

  // Whether an invalid operation, a division by zero or an overflow has
  // raised its flag, in the x87 unit or in SSE, since the guard began. The
  // asm reads the flags after the stores of `results` and cannot be moved
  // before them: GCC knows no floating-point environment, and would move
  // arithmetic across a plain call to fetestexcept.
  template <class Results>
  bool faults_raised(const Results& results) const noexcept {
    std::uint16_t sw;
    std::uint32_t mx;
    __asm__ volatile("fnstsw %0\n\tstmxcsr %1" : "=m"(sw), "=m"(mx) : "m"(results) : "memory");
    constexpr unsigned invalid = 0x01, divide_by_zero = 0x04, overflow = 0x08;
    return ((static_cast<unsigned>(sw) | mx) & (invalid | divide_by_zero | overflow)) != 0;
  }

  // The status flags of x87 and SSE cleared again, after a pass that raised
  // some, for the next to begin as the guard's first did.
  void clear_flags() const noexcept {
    std::uint32_t mx;
    __asm__ volatile("fnclex\n\tstmxcsr %0" : "=m"(mx) : : "memory");
    mx &= ~std::uint32_t{x87_flags};
    __asm__ volatile("ldmxcsr %0" : : "m"(mx) : "memory");
  }

  // A value the compiler must take as read only now, after the flags were
  // cleared, so that no arithmetic on it is done before.
  template <class T>
  static T from_now_on(T value) noexcept {
    __asm__ volatile("" : "+m"(value));
    return value;
  }

 private:
  static void load_x87_control(std::uint16_t cw) noexcept { __asm__ volatile("fldcw %0" : : "m"(cw) : "memory"); }

  // The caller had status flags raised: its control word and exactly its
  // flags back, through the whole x87 environment.
  [[gnu::cold, gnu::noinline]] void restore_x87_flags() const noexcept {
    struct {
      std::uint16_t control, unused1, status, unused2;
      std::uint32_t rest[5];
    } env;
    __asm__ volatile("fnstenv %0" : "=m"(env) : : "memory");
    env.control = x87_control_;
    env.status = static_cast<std::uint16_t>((env.status & ~0x80FFU) | (x87_status_ & 0x80FFU));
    __asm__ volatile("fldenv %0" : : "m"(env) : "memory");
  }

  std::uint16_t x87_control_;
  std::uint16_t x87_status_;
  std::uint32_t mxcsr_;
};

#else

class fp_environment {
 public:
  fp_environment() noexcept {
    std::fegetenv(&caller_);
    std::fesetenv(FE_DFL_ENV);
  }
  ~fp_environment() { std::fesetenv(&caller_); }
  void clear_flags() const noexcept { std::feclearexcept(FE_ALL_EXCEPT); }
  fp_environment(const fp_environment&) = delete;
  fp_environment& operator=(const fp_environment&) = delete;

 private:
  std::fenv_t caller_;
};

#endif

}  // namespace steam
