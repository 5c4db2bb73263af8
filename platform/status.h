#pragma once
// The one failure type of the project: a success, or a failure with the platform's error code and
// words that name it. Failures travel by value; nothing throws across the platform boundary.
#include <cstdint>
#include <string>
#include <utility>

namespace wisket {

class Status {
 public:
  static Status Ok() { return Status(); }
  static Status Fail(std::wstring message, std::uint32_t code = 0) {
    Status s;
    s.ok_ = false;
    s.code_ = code;
    s.message_ = std::move(message);
    return s;
  }
  bool ok() const { return ok_; }
  explicit operator bool() const { return ok_; }
  std::uint32_t code() const { return code_; }
  const std::wstring& message() const { return message_; }
  // The platform's own words for the failure, without the context the message adds (such as
  // the path); the message itself when no such words were given.
  const std::wstring& systemText() const { return systemText_.empty() ? message_ : systemText_; }
  Status&& WithSystemText(std::wstring words) && {
    systemText_ = std::move(words);
    return std::move(*this);
  }

 private:
  bool ok_ = true;
  std::uint32_t code_ = 0;
  std::wstring message_;
  std::wstring systemText_;
};

}  // namespace wisket
