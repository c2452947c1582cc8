#pragma once
// The lines that tell the players their keys, made from the bindings so that they name the keys
// in use.
#include <cstdint>
#include <string>

#include "settings/bindings.h"

namespace bb {

// A key as the screens show it: "R", "↑", "/", "KP8", "Space", "PgDn".
std::string KeyLabel(uint16_t key);

// An action as the screens name it: "上", "放雷".
std::string ActionLabel(TAction action);

// The key line of a match as the original plays it (two people), naming each action's first key:
// "P1按键: 上(R) 下(F) 左(D) 右(G) 放雷(A)  P2按键: 上(↑) 下(↓) 左(←) 右(→) 放雷(/)" with the
// defaults. An action without a key shows "无".
std::string KeyHelpLine(const TBindings& bindings);

}  // namespace bb
