#pragma once
// A match without a window for the fuzz targets: the game's hub over the headless backend, an
// 800 x 600 memory surface and the real image archive (loaded once per process), playing a level
// frame by frame as the play screen does.
#include <cstdint>
#include <memory>
#include <string>

#include "game/game_hub.h"
#include "platform/headless_backend.h"
#include "platform/input.h"
#include "platform/random.h"
#include "platform/surface.h"
#include "resources/picture_collection.h"

namespace bb::fuzz {

// The keys one player holds in a frame.
struct TPlayerKeys {
  bool Up = false, Down = false, Left = false, Right = false, Bomb = false;
};

class TFuzzWorld : public TGameHub {
 public:
  // images: prepared, outliving the world.
  explicit TFuzzWorld(TPictureCollection& images);
  ~TFuzzWorld() override;

  TPictureCollectionItem& FindImage(const std::string& name) override { return images_.FindImage(name); }
  TSpriteEngine& Engine() override { return *engine_; }
  uint32_t Now() const override { return now_; }
  const TInput& Input() const override { return input_; }
  TRandom& Random() override { return random_; }

  // BuildLevel and CreatePlayers from FMap and FStartPos, as a match starts.
  void StartMatch();
  // One play frame: the clock moves lag x 16 ms, the keys are read, then Update, Render, Purge.
  void Frame(int32_t lag, const TPlayerKeys& one, const TPlayerKeys& two);

 private:
  TPictureCollection& images_;
  THeadlessBackend backend_;
  TInput input_;
  TRandom random_;
  TSurface surface_;
  std::unique_ptr<TSpriteEngine> engine_;
  uint32_t now_ = 1000000;
};

// The built game archive (Data/gameRes.Dat of the build tree), read and prepared on first use.
TPictureCollection& GameImages();

}  // namespace bb::fuzz
