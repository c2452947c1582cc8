#pragma once
// The error classes every layer raises. Each carries the class name the program reports
// ("error: <Class>: <message>") and the message exactly as the game words it.
#include <stdexcept>
#include <string>

namespace bb {

// General error: the base of every error the game raises on purpose.
class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
  // The class name as the game reports it.
  virtual const char* ClassName() const noexcept { return "Exception"; }
};

#define BB_DECLARE_ERROR(Name, Base)                                  \
  class Name : public Base {                                          \
   public:                                                            \
    using Base::Base;                                                 \
    const char* ClassName() const noexcept override { return #Name; } \
  };

BB_DECLARE_ERROR(EStreamError, Exception)
BB_DECLARE_ERROR(EFOpenError, EStreamError)    // "Cannot open file \"%s\". %s"
BB_DECLARE_ERROR(EFCreateError, EStreamError)  // "Cannot create file \"%s\". %s"
BB_DECLARE_ERROR(EReadError, EStreamError)
BB_DECLARE_ERROR(EWriteError, EStreamError)
BB_DECLARE_ERROR(EListError, Exception)  // "List index out of bounds (%d)"
BB_DECLARE_ERROR(ERangeError, Exception)
BB_DECLARE_ERROR(EDisplayError, Exception)  // display could not be set up
BB_DECLARE_ERROR(EFontError, Exception)     // no usable font
BB_DECLARE_ERROR(EOutOfMemory, Exception)   // "Out of memory": the machine, not the display

// The message of any error as the player is shown it: std::bad_alloc is "Out of memory".
std::string ErrorMessage(const std::exception& error);

// "error: <Class>: <message>" for any exception, our own or not (std::bad_alloc reads as
// EOutOfMemory).
std::string DescribeError(const std::exception& error);

}  // namespace bb
