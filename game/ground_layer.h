#pragma once
// The bottom of the play picture: the full-screen frame picture with the level's floor tiles
// over it. Neither changes during a match, so the picture they make is kept and copied onto the
// back buffer in one piece each frame, instead of being drawn again as one full-screen copy and
// some two hundred small ones. The tiles already in that picture skip their own Paint for the
// render that follows (TTileSprite::InGround).
//
// The kept picture is exactly what drawing would give: it holds the frame picture and the run of
// tiles at the very bottom of the engine's draw order (anything sorted under a tile ends the
// run), and it is drawn again whenever anything that decides how those are drawn has changed.
#include <cstdint>
#include <vector>

#include "game/level.h"
#include "platform/surface.h"
#include "sprites/image_item.h"
#include "sprites/sprite.h"

namespace bb {

class TGroundLayer {
 public:
  // Takes the InGround mark off the tiles again when it goes: after the render, and also when
  // the render throws.
  class TComposed {
   public:
    explicit TComposed(TGroundLayer* layer) : layer_(layer) {}
    ~TComposed() {
      if (layer_) layer_->Unmark();
    }
    TComposed(TComposed&& other) noexcept : layer_(other.layer_) { other.layer_ = nullptr; }
    TComposed(const TComposed&) = delete;
    TComposed& operator=(const TComposed&) = delete;
    TComposed& operator=(TComposed&&) = delete;

   private:
    TGroundLayer* layer_;
  };

  // Off: Compose draws the frame picture alone and leaves every tile to its Paint.
  bool Enabled = true;

  // Draws pattern 0 of backdrop at (0, 0) on target and, when engine is given (it renders onto
  // target next), the tiles at the bottom of its draw order as its render would; marks those
  // tiles InGround until the result goes. Without an engine only the backdrop is drawn.
  [[nodiscard]] TComposed Compose(TSurface& target, const TPictureCollectionItem& backdrop,
                                  TSpriteEngine* engine);

  // How often the kept picture was drawn (for tests and measurements).
  int64_t Builds() const { return builds_; }

 private:
  // All that decides how one tile of the run is drawn.
  struct TTileLook {
    const TPictureCollectionItem* Image = nullptr;
    uint64_t Revision = 0;
    bool Transparent = false;
    bool Shown = false;
    int32_t X = 0, Y = 0, Pattern = 0;
    bool operator==(const TTileLook&) const = default;
  };
  struct TBackdropLook {
    const TPictureCollectionItem* Image = nullptr;
    uint64_t Revision = 0;
    bool Transparent = false;
    int32_t Width = 0, Height = 0;
    bool operator==(const TBackdropLook&) const = default;
  };

  // The tiles at the bottom of engine's draw order, with their looks, into run_ and looks_.
  void FindTileRun(TSpriteEngine& engine);
  void Build(const TPictureCollectionItem& backdrop, int32_t width, int32_t height);
  void Unmark();

  TSurface picture_;
  bool built_ = false;
  TBackdropLook backdrop_;
  std::vector<TTileLook> builtLooks_;
  // This frame's run of tiles and how each is drawn.
  std::vector<TTileSprite*> run_;
  std::vector<TTileLook> looks_;
  // The tiles marked InGround by the last Compose.
  std::vector<TTileSprite*> marked_;
  int64_t builds_ = 0;
};

}  // namespace bb
