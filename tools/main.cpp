// bangbang-tool: unpacks, packs, inspects and draws the game's data files.
//   exit 0: done (JSON on stdout where the command prints any)
//   exit 1: the work failed; one line "error: <Class>: <message>" on stderr, nothing on stdout
//   exit 2: wrong arguments; the usage on stderr
#include <algorithm>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/files.h"
#include "texts/translation.h"
#include "tools/commands.h"

namespace {

using bb::tool::Commands;
using bb::tool::TArgs;
using bb::tool::TCommand;

// Splits on runs of whitespace, so a name such as "archive pack" becomes two words, to be matched
// against two separate arguments.
std::vector<std::string> Words(const std::string& name) {
  std::vector<std::string> words;
  std::istringstream in(name);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

void PrintUsage(std::ostream& err) {
  err << "usage:\n";
  for (const TCommand& command : Commands())
    err << "  bangbang-tool " << command.Name << (command.Synopsis.empty() ? "" : " ")
        << command.Synopsis << "\n";
}

// The command whose words start the arguments (the longest such name wins).
const TCommand* Select(const std::vector<std::string>& args, size_t& used) {
  const TCommand* best = nullptr;
  used = 0;
  for (const TCommand& command : Commands()) {
    const auto words = Words(command.Name);
    // The first test keeps std::equal from reading past the end of args. The second skips names no
    // longer than the best match so far, so of two equally long matches the one listed first
    // stays.
    if (words.size() > args.size() || words.size() <= used) continue;
    if (std::equal(words.begin(), words.end(), args.begin())) {
      best = &command;
      used = words.size();
    }
  }
  return best;
}

TArgs Parse(const TCommand& command, const std::vector<std::string>& rest) {
  TArgs args;
  for (size_t i = 0; i < rest.size(); ++i) {
    const std::string& arg = rest[i];
    // A bare "--" and anything with a single dash, such as "-5", fall through to the positional
    // arguments.
    if (arg.size() > 2 && arg.compare(0, 2, "--") == 0) {
      if (command.Options.count(arg)) {
        if (i + 1 == rest.size()) throw bb::tool::TUsageError("option " + arg + " needs a value");
        // The next argument is taken as the value whatever it looks like, even if it starts with
        // "--". A repeated option is kept each time, in the order given.
        args.Options.emplace_back(arg, rest[++i]);
        continue;
      }
      if (!command.Flags.count(arg)) throw bb::tool::TUsageError("unknown option " + arg);
      args.Flags.insert(arg);
    } else {
      args.Positional.push_back(arg);
    }
  }
  const size_t count = args.Positional.size();
  // With Arguments 1 and OptionalArguments 1, one or two positional arguments pass; none or three
  // are refused.
  if (count < command.Arguments || count > command.Arguments + command.OptionalArguments)
    throw bb::tool::TUsageError("wrong number of arguments");
  return args;
}

}  // namespace

int main(int argc, char** argv) {
  // The simulator draws the language its settings name; "auto" is the game's own texts on every
  // machine, whatever its locale, so that a run draws the same everywhere.
  bb::SetLocaleDir(bb::FindLocaleDir(bb::files::ProgramDir()), bb::TLocaleUse::SettingsOnly);
  const std::vector<std::string> all(argv + 1, argv + argc);
  size_t used = 0;
  const TCommand* command = Select(all, used);
  if (!command) {
    std::cerr << (all.empty() ? "bangbang-tool: no command\n" : "bangbang-tool: unknown command\n");
    PrintUsage(std::cerr);
    return 2;
  }
  try {
    const TArgs args =
        Parse(*command, std::vector<std::string>(all.begin() + long(used), all.end()));
    std::ostringstream out;
    command->Run(args, out);
    std::cout << out.str() << std::flush;
    return 0;
  } catch (const bb::tool::TUsageError& e) {
    std::cerr << "bangbang-tool " << command->Name << ": " << e.what() << "\nusage: bangbang-tool "
              << command->Name << " " << command->Synopsis << "\n";
    return 2;
  } catch (const std::exception& e) {
    std::cerr << bb::DescribeError(e) << "\n";
    return 1;
  }
}
