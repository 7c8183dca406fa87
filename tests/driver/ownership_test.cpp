// SPDX-License-Identifier: MIT
// Objects that own a descriptor, a process or a converter, or that point into
// themselves, cannot be copied or moved: a copy would close, end or share
// what the original still uses.
#include <gtest/gtest.h>

#include <type_traits>

#include "dialogue/console.h"
#include "platform/encoding.h"
#include "platform/platform.h"
#include "records/records.h"

namespace {

template <class T>
constexpr bool pinned = !std::is_copy_constructible_v<T> && !std::is_copy_assignable_v<T> &&
                        !std::is_move_constructible_v<T> && !std::is_move_assignable_v<T>;

static_assert(pinned<vaptab::output_device>, "devices own descriptors and processes");
static_assert(pinned<vaptab::input_device>);
static_assert(pinned<vaptab::platform>);
static_assert(pinned<vaptab::recoding_platform>, "its screen may point at its own recoder");
static_assert(pinned<vaptab::console>, "its reading state may be its own channel's");
static_assert(pinned<vaptab::channel>, "one line state for one device");

// Each conversion has a converter of its own, closed when it is done; under
// the sanitizers' leak check a converter left open fails this test run.
TEST(Ownership, EveryConversionClosesItsConverter) {
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(vaptab::shift_jis_to_utf8("\x82\xa0"), "あ");
}

}  // namespace
