#pragma once
// The level of a networked match on each side: the host reads its file from the level folders;
// the joiner looks for its own copy under the (safe) name the host gave, and keeps a level the
// host sent in the player's level folder after reading it like any level file.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "net/handshake.h"

namespace bb {

// The level file of the listed level name (the game's own folder first). Throws EFOpenError
// when there is none.
std::vector<uint8_t> ReadLevelBytes(const std::filesystem::path& dataDir,
                                    const std::filesystem::path& userMapDir,
                                    const std::string& level);
// The joiner's copy of a level by name, if it has one.
net::TLevelLookup LevelLookup(const std::filesystem::path& dataDir,
                              const std::filesystem::path& userMapDir);
// The name the joiner finds the agreed level under: the host's name when its own copy is the
// one, else the name the received level is kept under in userMapDir (a name of its own when a
// different level already has the host's). Throws EMapError for a level file that does not read,
// ENetError when there is no level folder to keep it in, EFCreateError when it cannot be written.
std::string KeepAgreedLevel(const net::TMatchAgreement& agreement,
                            const std::filesystem::path& dataDir,
                            const std::filesystem::path& userMapDir);

}  // namespace bb
