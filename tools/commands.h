#pragma once
// bangbang-tool's commands. Each command family lives in its own file and registers its
// commands with a static TRegisterCommand; main only dispatches. A command writes its JSON (if
// any) to `out`, which is printed only when it succeeds.
#include <functional>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/errors.h"

namespace bb::tool {

// A manifest or other input of the tool that is not as it must be.
BB_DECLARE_ERROR(EManifestError, Exception)

// Wrong arguments: main prints the usage and exits with 2.
class TUsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct TArgs {
  std::vector<std::string> Positional;
  std::set<std::string> Flags;  // "--raw" and the like
  // Options given with a value ("--level Classic"), in the order given; one may repeat.
  std::vector<std::pair<std::string, std::string>> Options;
  bool Has(const std::string& flag) const { return Flags.count(flag) != 0; }
  // Every value given for the option, in order.
  std::vector<std::string> Values(const std::string& option) const;
};

struct TCommand {
  // The words that select it ("archive list").
  std::string Name;
  // Its arguments after the name, for the usage text ("FILE [--raw]").
  std::string Synopsis;
  // Exactly this many positional arguments.
  size_t Arguments = 0;
  // The flags it accepts.
  std::set<std::string> Flags;
  std::function<void(const TArgs& args, std::ostream& out)> Run;
  // The options it accepts that take the next argument as their value.
  std::set<std::string> Options = {};
  // Up to this many more positional arguments may follow the required ones.
  size_t OptionalArguments = 0;
};

// Every registered command, in registration order.
std::vector<TCommand>& Commands();

struct TRegisterCommand {
  explicit TRegisterCommand(TCommand command) { Commands().push_back(std::move(command)); }
};

// Parses an integer argument (decimal, optional minus sign); a usage error otherwise.
int32_t ParseIntArgument(const std::string& text, const std::string& what);

}  // namespace bb::tool
