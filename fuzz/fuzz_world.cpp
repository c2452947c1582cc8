/*
 * Runs a match in memory, with keys set by the caller. The constructor ties the sprite engine to
 * the surface, StartMatch fills the hub with a level and its players, and each Frame passes the
 * held keys through the backend and the input before the sprites are updated and drawn. StartMatch
 * comes first, since it sets the playing state that Frame checks.
 */
#include "fuzz/fuzz_world.h"

#include <cstdio>
#include <cstdlib>

#include "game/controls.h"
#include "game/level.h"
#include "game/player.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "resources/zlib_codec.h"
#include "sprites/sprite.h"

namespace bb::fuzz {

TFuzzWorld::TFuzzWorld(TPictureCollection& images)
    : images_(images), input_(backend_), surface_(800, 600), engine_(std::make_unique<TSpriteEngine>()) {
  engine_->SetSurface(&surface_);
  // The fixed seed starts each world from the same random state, so a kept input can be replayed.
  random_.Seed(1);
  // The second player's keys as the form assigns them (the first player's are fixed).
  input_.Assigns[0] = {vk::Up, 0, 0};
  input_.Assigns[1] = {vk::Down, 0, 0};
  input_.Assigns[2] = {vk::Left, 0, 0};
  input_.Assigns[3] = {vk::Right, 0, 0};
}

TFuzzWorld::~TFuzzWorld() {
  // Sprites refer to the hub's lists; free them while those still exist.
  engine_.reset();
}

void TFuzzWorld::StartMatch() {
  FGameState = kStatePlaying;
  BuildLevel(*this);
  CreatePlayers(*this);
}

void TFuzzWorld::Frame(int32_t lag, const TPlayerKeys& one, const TPlayerKeys& two) {
  // A lag of 4 moves the clock by 64 ms.
  now_ += 16 * uint32_t(lag);
  backend_.SetKey(uint16_t(kKeyUp1), one.Up);
  backend_.SetKey(uint16_t(kKeyDown1), one.Down);
  backend_.SetKey(uint16_t(kKeyLeft1), one.Left);
  backend_.SetKey(uint16_t(kKeyRight1), one.Right);
  backend_.SetKey(uint16_t(kKeyBomb1), one.Bomb);
  backend_.SetKey(vk::Up, two.Up);
  backend_.SetKey(vk::Down, two.Down);
  backend_.SetKey(vk::Left, two.Left);
  backend_.SetKey(vk::Right, two.Right);
  backend_.SetKey(uint16_t(kKeyBomb2), two.Bomb);
  input_.Update();
  // Outside the playing state the clock and the keys still move on, but the sprites stay as they
  // are.
  if (FGameState != kStatePlaying) return;
  surface_.Fill(0);
  engine_->Update(lag);
  engine_->RenderAll();
  engine_->Purge();
}

TPictureCollection& GameImages() {
  static TPictureCollection images;
  static const bool loaded = [] {
    const char* chosen = std::getenv("BB_FUZZ_ARCHIVE");
    const files::Path path =
        chosen ? files::Path(chosen) : files::Path(BB_BINARY_DIR) / "Data" / "gameRes.Dat";
    try {
      images.LoadArchive(Inflate(files::ReadAll(path)));
    } catch (const std::exception& error) {
      std::fprintf(stderr, "cannot load the game archive %s: %s\n", path.c_str(), error.what());
      std::exit(2);
    }
    images.ForEachItem([](TPictureCollectionItem& item) { item.Prepare(); });
    return true;
  }();
  (void)loaded;
  return images;
}

}  // namespace bb::fuzz
