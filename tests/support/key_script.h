// A key script for a program run on a PC in the test process.
#pragma once

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "screen/headless_frontend.h"

namespace test_support {

// The items of `keys`; a script that cannot be read fails the test and gives none.
inline std::vector<screen::ScriptItem> KeyScript(std::string_view keys) {
  outcome::Result<std::vector<screen::ScriptItem>> items = screen::ParseKeyScript(keys);
  EXPECT_TRUE(items) << items.message;
  return items ? std::move(*items) : std::vector<screen::ScriptItem>();
}

}  // namespace test_support
