// How the suite's functions fail: the one result type, below every library.
//
// A function that can fail returns a Status (nothing else to give) or a Result<T> (a
// value, or none and why), and the message names the file, the setting or the value and
// what is wrong, ready to be shown. Exceptions are not used to fail: the only one that
// unwinds the suite's own code is screen::ProgramEnd, which ends a program.
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace outcome {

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

}  // namespace outcome
