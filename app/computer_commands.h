#pragma once
// The commands of a match in which one or both players are the computer: each computer side
// asks its computer player, a person's side reads the keyboard. A person playing alone against
// the computer may use either key set and any controller.
#include <array>
#include <memory>
#include <string>

#include "app/command_source.h"
#include "bot/command_source.h"

namespace bb {

class TFormMain;

class TComputerCommands : public ICommandSource {
 public:
  // players[i]: empty for a person, else a computer kind (bot::MakeCommandSource); seed the
  // match's. Throws bot::EBotPlayerError for a bad kind. form must outlive this.
  TComputerCommands(TFormMain& form, const std::array<std::string, 2>& players, uint64_t seed);

  std::array<TPlayerCommand, 2> Commands(const TInput& input) override;

 private:
  TFormMain& form_;
  std::array<std::unique_ptr<bot::TCommandSource>, 2> computers_;
};

}  // namespace bb
