// SPDX-License-Identifier: MIT
// The exhaustive check behind steam::saturation_temperature: every single
// temperature from 0.01 to 374.15 deg C, its PMPA as the search takes it.
//
// It counts the steps of t where PMPA stays the same and where it falls, and
// measures, for each binade of t, the most singles that PMPA stays below the
// highest value it has reached from 0.01 up (the window the search looks at
// below a crossing). It fails (status 1) when a binade needs a wider window
// than saturation_line.h gives, or when the PMPA it takes differs from the
// table's row (table_row_at, every 4096th temperature).
//
// With --levels it also takes every value that this highest PMPA takes, at
// the first t where it does: saturation_temperature must give that t for
// the value itself and for the smallest single above the value before it,
// and refuse the singles just outside the range.
//
// The range is cut into as many parts as threads (VAPTAB_THREADS, default 4).
#include <steam/saturation.h>
#include <steam/steam.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include "fp_environment.h"
#include "saturation_line.h"

namespace {

using steam::saturation_line::PMPA_at;
constexpr std::size_t binades = steam::saturation_line::steps_below_highest.size();

float PMPA_of(std::uint32_t bits) { return PMPA_at(std::bit_cast<float>(bits)); }

std::size_t binade_of(std::uint32_t bits) {
  return static_cast<std::size_t>(static_cast<int>(bits >> 23) - 127 - steam::saturation_line::lowest_binade);
}

struct part {
  std::uint32_t first = 0, last = 0;  // bit patterns, both in the part
  // First pass: the highest PMPA in the part, and the last t that has it.
  float highest = 0.0f;
  std::uint32_t highest_at = 0;
  // Second pass.
  std::uint64_t flat_steps = 0, falling_steps = 0, disagreements = 0;
  std::array<std::uint32_t, binades> window{};
  std::uint32_t first_fall = 0;
  // With --levels.
  std::uint64_t levels = 0, wrong = 0;
  std::uint32_t first_wrong = 0;
};

void highest_in(part& p) {
  const steam::fp_environment env;
  p.highest = -1.0f;
  for (std::uint32_t b = p.first;; ++b) {
    const float v = PMPA_of(b);
    if (v >= p.highest) {
      p.highest = v;
      p.highest_at = b;
    }
    if (b == p.last) return;
  }
}

// m: the highest PMPA below the part, reached last at m_at (m < 0: none).
void scan(part& p, float m, std::uint32_t m_at, bool levels) {
  const steam::fp_environment env;
  float previous = -1.0f;  // the step into the part is counted apart
  for (std::uint32_t b = p.first;; ++b) {
    const float v = PMPA_of(b);
    if (previous >= 0.0f) {
      if (v == previous) {
        ++p.flat_steps;
      } else if (v < previous) {
        if (p.falling_steps++ == 0) p.first_fall = b - 1;
      }
    }
    previous = v;
    if (v > m) {
      if (levels) {
        // The first t whose PMPA reaches v, and every pressure above m.
        ++p.levels;
        const float just_above_m = m < 0.0f ? v : std::nextafter(m, INFINITY);
        for (const float pressure : {v, just_above_m}) {
          const std::optional<float> t = steam::saturation_temperature(pressure);
          if (!t || std::bit_cast<std::uint32_t>(*t) != b) {
            if (p.wrong++ == 0) p.first_wrong = b;
          }
        }
      }
      m = v;
      m_at = b;
    } else if (v == m) {
      m_at = b;
    } else {
      std::uint32_t& w = p.window[binade_of(b)];
      w = std::max(w, b - m_at);
    }
    if ((b & 0xFFFu) == 0) {
      if (std::bit_cast<std::uint32_t>(steam::table_row_at(std::bit_cast<float>(b)).PMPA) !=
          std::bit_cast<std::uint32_t>(v))
        ++p.disagreements;
    }
    if (b == p.last) return;
  }
}

}  // namespace

int main(int argc, char** argv) {
  const bool levels = argc > 1 && std::strcmp(argv[1], "--levels") == 0;
  int threads = 4;
  if (const char* s = std::getenv("VAPTAB_THREADS"); s != nullptr) threads = std::clamp(std::atoi(s), 1, 64);
  const std::uint32_t lo = std::bit_cast<std::uint32_t>(steam::saturation_line::T_lowest);
  const std::uint32_t hi = std::bit_cast<std::uint32_t>(steam::saturation_line::T_highest);
  const std::uint64_t count = std::uint64_t{hi} - lo + 1;

  std::vector<part> parts(static_cast<std::size_t>(threads));
  for (std::size_t k = 0; k < parts.size(); ++k) {
    parts[k].first = static_cast<std::uint32_t>(lo + count * k / parts.size());
    parts[k].last = static_cast<std::uint32_t>(lo + count * (k + 1) / parts.size() - 1);
  }
  auto in_parallel = [&](const std::function<void(std::size_t)>& job) {
    std::vector<std::thread> workers;
    for (std::size_t k = 0; k < parts.size(); ++k) workers.emplace_back(job, k);
    for (std::thread& w : workers) w.join();
  };
  in_parallel([&](std::size_t k) { highest_in(parts[k]); });
  std::vector<float> m_before(parts.size(), -1.0f);
  std::vector<std::uint32_t> m_at_before(parts.size(), 0);
  for (std::size_t k = 1; k < parts.size(); ++k) {
    m_before[k] = m_before[k - 1];
    m_at_before[k] = m_at_before[k - 1];
    if (parts[k - 1].highest >= m_before[k]) {
      m_before[k] = parts[k - 1].highest;
      m_at_before[k] = parts[k - 1].highest_at;
    }
  }
  in_parallel([&](std::size_t k) { scan(parts[k], m_before[k], m_at_before[k], levels); });

  part total;
  bool any_fall = false;
  for (const part& p : parts) {
    total.flat_steps += p.flat_steps;
    total.falling_steps += p.falling_steps;
    total.disagreements += p.disagreements;
    total.levels += p.levels;
    total.wrong += p.wrong;
    for (std::size_t i = 0; i < binades; ++i) total.window[i] = std::max(total.window[i], p.window[i]);
    if (p.falling_steps > 0 && !any_fall) {
      total.first_fall = p.first_fall;
      any_fall = true;
    }
    if (p.wrong > 0 && total.first_wrong == 0) total.first_wrong = p.first_wrong;
  }
  // Steps between two parts.
  {
    const steam::fp_environment env;
    for (std::size_t k = 1; k < parts.size(); ++k) {
      const float a = PMPA_of(parts[k].first - 1), b = PMPA_of(parts[k].first);
      if (b == a) ++total.flat_steps;
      if (b < a) ++total.falling_steps;
    }
  }

  std::printf("%" PRIu64 " single temperatures from %.9g to %.9g deg C\n", count,
              static_cast<double>(steam::saturation_line::T_lowest), static_cast<double>(steam::saturation_line::T_highest));
  std::printf("steps where PMPA stays the same: %" PRIu64 ", where it falls: %" PRIu64 "\n", total.flat_steps,
              total.falling_steps);
  if (any_fall) std::printf("the first fall after t = %.9g (%a)\n", static_cast<double>(std::bit_cast<float>(total.first_fall)),
                            static_cast<double>(std::bit_cast<float>(total.first_fall)));
  bool ok = total.disagreements == 0;
  std::printf("binade: singles below the highest PMPA so far (measured / allowed)\n");
  for (std::size_t i = 0; i < binades; ++i) {
    const std::uint32_t allowed = steam::saturation_line::steps_below_highest[i];
    std::printf("  2^%d: %u / %u%s\n", static_cast<int>(i) + steam::saturation_line::lowest_binade, total.window[i],
                allowed, total.window[i] > allowed ? "  TOO WIDE" : "");
    if (total.window[i] > allowed) ok = false;
  }
  std::printf("sampled temperatures whose PMPA differs from table_row_at: %" PRIu64 "\n", total.disagreements);
  if (levels) {
    const steam::saturation_pressure_range range = steam::saturation_temperature_domain();
    const bool refused = !steam::saturation_temperature(std::nextafter(range.lowest, 0.0f)) &&
                         !steam::saturation_temperature(std::nextafter(range.highest, INFINITY));
    std::printf("levels of the highest PMPA: %" PRIu64 ", saturation_temperature wrong at %" PRIu64
                "; just outside the range %s\n",
                total.levels, total.wrong, refused ? "refused" : "NOT REFUSED");
    if (total.wrong > 0) std::printf("  the first wrong at t = %a\n", static_cast<double>(std::bit_cast<float>(total.first_wrong)));
    ok = ok && total.wrong == 0 && refused;
  }
  std::printf(ok ? "saturation line checked\n" : "SATURATION LINE CHECK FAILED\n");
  return ok ? 0 : 1;
}
