// The one result type of the program: a value or an Error, as std::expected would hold them (the
// clang of the fuzz build has no <expected>). It sits below every other folder, the text model
// included, so that the readers and writers of files return it too.
#pragma once

#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace roviva::error {

// What kind of failure an Error is; commands turn it into their exit status.
enum class Code {
  Usage,         // the command line asks for something the command cannot do
  NotFound,      // nothing matched: no such person, no heading, nothing to print
  Missing,       // a file that should exist does not
  Unreadable,    // a file exists but cannot be read
  TooLarge,      // a file or an input is larger than what is read of it
  Unwritable,    // a file cannot be written; the old one is left as it was
  Changed,       // a file was replaced by someone else while it was being changed
  Gone,          // what a change was for was removed by someone else meanwhile; nothing was written
  NoDictionary,  // no postal-code dictionary could be read
  OutOfMemory,   // an allocation failed; nothing was written
  Failed,        // anything else, told by its message
};

// A failure: its code and the Japanese message the user is told, made by the functions of
// core/error/errors.h only. The message is text::Text (UTF-32), spelled out here.
struct Error {
  Code code = Code::Failed;
  std::u32string message;
  // The reason alone, as the message quotes it (the system's words, or a rule's), for a caller that
  // tells the failure in words of its own; empty when there is none. UTF-8.
  std::string why;
};

// Holds either a T or the Error that kept it from being made. Every function that returns one
// expects its caller to look at it.
template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}      // NOLINT: implicit, as expected<T> is
  Result(Error error) : v_(std::in_place_index<1>, std::move(error)) {}  // NOLINT

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& operator*() & { return std::get<0>(v_); }
  const T& operator*() const& { return std::get<0>(v_); }
  T&& operator*() && { return std::get<0>(std::move(v_)); }
  T* operator->() { return &std::get<0>(v_); }
  const T* operator->() const { return &std::get<0>(v_); }
  // Returns the value, or fallback when there is none.
  T value_or(T fallback) const& { return ok() ? std::get<0>(v_) : std::move(fallback); }

  // Returns the error; only when !ok().
  const Error& error() const { return std::get<1>(v_); }

  // True when the result holds a value equal to v, as std::expected compares with a value.
  template <class U>
  requires(!std::is_same_v<std::remove_cvref_t<U>, Result>) friend bool operator==(const Result& r, const U& v) {
    return r.ok() && *r == v;
  }

 private:
  std::variant<T, Error> v_;
};

// A result that holds no value: success, or the Error.
template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error error) : error_(std::move(error)) {}  // NOLINT: implicit, as unexpected<E> converts

  bool ok() const { return !error_; }
  explicit operator bool() const { return ok(); }
  // Returns the error; only when !ok().
  const Error& error() const { return *error_; }

 private:
  std::optional<Error> error_;
};

// Returns a successful Result<void>.
inline Result<void> Ok() {
  return {};
}

// Returns the outcome of a result without its value, as std::expected's transform to void does.
template <class T>
Result<void> OutcomeOf(const Result<T>& r) {
  if (r) return Ok();
  return r.error();
}

}  // namespace roviva::error
