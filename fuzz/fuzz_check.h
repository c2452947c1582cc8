#pragma once
// What every fuzz target asks of the code it feeds: the only failures are the game's own error
// classes with the game's own messages. Anything else (another exception, a wrong class, a
// broken promise of the interface) stops the run with a message, and libFuzzer keeps the input.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/errors.h"

namespace bb::fuzz {

// A broken promise found while the test suite replays a kept input (see tests/regressions).
class TFuzzFault : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// Stops the run: libFuzzer reports the input as a crash. Replayed in the test suite
// (BB_FUZZ_REPLAY), it throws instead, so that the test fails with the message.
[[noreturn]] inline void Fault(const std::string& what) {
#ifdef BB_FUZZ_REPLAY
  throw TFuzzFault("fuzz fault: " + what);
#else
  std::fprintf(stderr, "fuzz fault: %s\n", what.c_str());
  std::fflush(stderr);
  std::abort();
#endif
}

inline void Require(bool holds, const char* what) {
  if (!holds) Fault(what);
}

// The error must be one of these classes (by the class name the game reports).
inline void RequireClass(const Exception& error, std::initializer_list<std::string_view> classes) {
  for (std::string_view name : classes)
    if (name == error.ClassName()) return;
  Fault(std::string("unexpected error class ") + error.ClassName() + ": " + error.what());
}

// Runs body; an escaping std::exception that is not the game's own is a fault. Returns whether
// body finished without an error, handing a game error to onError.
template <class Body, class OnError>
bool GameErrorsOnly(Body body, OnError onError) {
  try {
    body();
    return true;
  } catch (const Exception& error) {
    onError(error);
  } catch (const TFuzzFault&) {
    throw;
  } catch (const std::exception& error) {
    Fault(std::string("not a game error: ") + error.what());
  }
  return false;
}

}  // namespace bb::fuzz
