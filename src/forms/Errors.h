// Failures that abandon a handler or a sequencer step. Each carries the text the operator sees
// in the error message box; the dispatcher of handlers and steps catches them.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace vxf {

// Base of every operator-facing failure.
class OperatorError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A file operation failed. `Code` is the system's error number (errno on this platform); the
// text is the operator's: "File not found", "File access denied", "Too many open files" or
// "I/O error %d".
class InOutError : public OperatorError {
 public:
  InOutError(int code, const std::string& text) : OperatorError(text), code_(code) {}
  int Code() const { return code_; }
  // The operator text for a system error number.
  static InOutError FromErrno(int code);

 private:
  int code_;
};

// A text that had to be a number was not: "'%s' is not a valid integer value".
class ConvertError : public OperatorError {
 public:
  using OperatorError::OperatorError;
};

// Reads a decimal whole number as the operator typed it (blanks around it allowed, an optional
// sign). Throws ConvertError with the operator text when it is not one or does not fit 32 bits.
int StrToInt(std::string_view text);

}  // namespace vxf
