// Trouble with a file or a value, as a message the user can be shown.
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace files {

struct Status {
  bool ok = true;
  std::string message;  // names the file (or field) and what is wrong; empty when ok
  bool changed = false;  // not ok because another program changed the file since it was read

  static Status Ok() { return {}; }
  static Status Error(std::string text) { return {false, std::move(text)}; }
  static Status Changed(std::string text) { return {false, std::move(text), true}; }
  explicit operator bool() const { return ok; }
};

// A value or the message that says why there is none.
template <class T>
struct Result {
  std::optional<T> value;
  std::string message;

  static Result Of(T v) { return {std::move(v), {}}; }
  static Result Error(std::string text) { return {std::nullopt, std::move(text)}; }
  explicit operator bool() const { return value.has_value(); }
  T& operator*() { return *value; }
  const T& operator*() const { return *value; }
  T* operator->() { return &*value; }
  const T* operator->() const { return &*value; }
};

// Writes `bytes` to a temporary file beside `path` and renames it over `path`, so
// that a crash or kill at any moment leaves the old content or the new, never a mix.
Status ReplaceFileAtomically(const std::string& path, const std::string& bytes);

}  // namespace files
