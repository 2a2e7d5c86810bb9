// The instant the tests that import data/amateur-sample.tle run at: a few days after the
// sets' epochs (25-27 November 2026), so that no age warning comes first.
#pragma once

namespace test_support {

inline const char* const kSampleSetsClock = "11-30-2026 12:00:00";

}  // namespace test_support
