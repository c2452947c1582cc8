#pragma once
// The level of a networked match on each side: the host reads its file from the level folders;
// the joiner looks for its own copy under the (safe) name the host gave, and keeps a level the
// host sent in the player's level folder once it reads as a whole level, never over a file.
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
// one, else the name the received level is kept under in userMapDir. The received bytes are
// unpacked and read in memory first; no file is ever replaced: a level already kept under the
// host's name or one beside it ("<name>-<hash>", then numbered) is used again when it holds the
// same bytes, else the level is created under the first free one. Throws EMapError for a level
// that is not whole (nothing is written then), ENetError when there is no level folder to keep
// it in, EFCreateError when it cannot be written.
std::string KeepAgreedLevel(const net::TMatchAgreement& agreement,
                            const std::filesystem::path& dataDir,
                            const std::filesystem::path& userMapDir);

}  // namespace bb
