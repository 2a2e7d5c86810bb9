// Trouble with a file or a value, as a message the user can be shown (outcome/outcome.h).
#pragma once

#include <string>

#include "outcome/outcome.h"

namespace files {

// The suite's result types under the names the data files' code has always used.
using Status = outcome::Status;
template <class T>
using Result = outcome::Result<T>;

// Writes `bytes` to a temporary file beside `path` and renames it over `path`, so
// that a crash or kill at any moment leaves the old content or the new, never a mix.
Status ReplaceFileAtomically(const std::string& path, const std::string& bytes);

}  // namespace files
