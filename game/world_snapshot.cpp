#include "game/world_snapshot.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <typeinfo>
#include <utility>

#include "game/bomb.h"
#include "game/goods.h"
#include "game/level.h"
#include "game/player.h"

namespace bb {
namespace {

// Sprite addresses to their index in the engine's children, sorted for lookups.
// Sprite addresses to their code in the snapshot (the match's own: 0, 1, ... in creation order;
// the screen's: -2, -3, ...), sorted for lookups.
class TIndexOf {
 public:
  void Clear() { pairs_.clear(); }
  void Add(const TSprite* sprite, int32_t code) { pairs_.push_back({sprite, code}); }
  void Sort() { std::sort(pairs_.begin(), pairs_.end()); }
  // -1 for none; a sprite outside the tree cannot be recorded.
  int32_t operator()(const TSprite* sprite) const {
    if (sprite == nullptr) return -1;
    const auto it = std::lower_bound(pairs_.begin(), pairs_.end(),
                                     std::pair<const TSprite*, int32_t>{sprite, INT32_MIN});
    if (it == pairs_.end() || it->first != sprite)
      throw ESnapshotError("A reference to a sprite that is not in the match");
    return it->second;
  }

 private:
  std::vector<std::pair<const TSprite*, int32_t>> pairs_;
};

// FNV-1a over the bytes of each value.
class THash {
 public:
  template <class T>
  THash& Add(const T& value) {
    static_assert(std::is_arithmetic_v<T> || std::is_enum_v<T>);
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    for (unsigned char b : bytes) hash_ = (hash_ ^ b) * 0x100000001b3ull;
    return *this;
  }
  THash& Add(const std::string& text) {
    Add(text.size());
    for (char c : text) Add(c);
    return *this;
  }
  THash& AddImage(const TPictureCollectionItem* image) {
    return image ? Add(image->Name()) : Add(int32_t(-1));
  }
  uint64_t Value() const { return hash_; }

 private:
  uint64_t hash_ = 0xcbf29ce484222325ull;
};

template <class T>
T* Make(TSpriteEngine& engine, TGameHub& hub) {
  if constexpr (std::is_constructible_v<T, TSprite*, TGameHub&, TBlankSprite>)
    return NewSprite<T>(engine, hub, TBlankSprite{});
  else
    return NewSprite<T>(engine);
}

// The match's own sprite classes.
bool IsMatchSprite(const TSprite& sprite) {
  const std::type_info& type = typeid(sprite);
  return type == typeid(TImageSprite) || type == typeid(TTileSprite) ||
         type == typeid(TObjectSprite) || type == typeid(TPlayerSprite) ||
         type == typeid(TBombSprite) || type == typeid(TBombTileSprite) ||
         type == typeid(TFireSprite) || type == typeid(TGoodsSprite);
}

}  // namespace

void TWorldSnapshot::Save(TGameHub& hub) {
  TSpriteEngine& engine = hub.Engine();
  static thread_local TIndexOf indexOf;
  indexOf.Clear();
  foreign_.clear();
  childOrder_.clear();
  const int32_t n = engine.ChildCount();
  int32_t own = 0;
  for (int32_t i = 0; i < n; ++i) {
    TSprite* sprite = engine.ChildAt(i);
    const int32_t code = IsMatchSprite(*sprite) ? own++ : -2 - int32_t(foreign_.size());
    if (code < 0) foreign_.push_back(sprite);
    indexOf.Add(sprite, code);
    childOrder_.push_back(code);
  }
  indexOf.Sort();
  sprites_.resize(size_t(own));
  for (int32_t i = 0; i < n; ++i) {
    if (childOrder_[size_t(i)] < 0) continue;
    TSprite* sprite = engine.ChildAt(i);
    if (sprite->ChildCount() != 0) throw ESnapshotError("A sprite with sprites under it");
    auto* image = dynamic_cast<TImageSprite*>(sprite);
    if (image == nullptr) throw ESnapshotError("A sprite that is not an image sprite");
    TSpriteRecord& r = sprites_[size_t(childOrder_[size_t(i)])];
    r.X = image->X, r.Y = image->Y, r.Width = image->Width, r.Height = image->Height,
    r.Z = image->Z();
    r.Visible = image->Visible, r.Collides = image->Collides, r.Moves = image->Moves,
    r.Dead = image->IsDead();
    r.FrameCount = image->FrameCount, r.FirstFrame = image->FirstFrame,
    r.LoopFrames = image->LoopFrames;
    r.ExactHit = image->ExactHit, r.Wrap = image->Wrap, r.FramePos = image->FramePos;
    r.FrameSpeed = image->FrameSpeed, r.Image = image->Image;
    const std::type_info& type = typeid(*sprite);
    if (type == typeid(TImageSprite)) {
      r.Kind = TKind::Image;
      r.Fields = std::monostate{};
    } else if (type == typeid(TTileSprite)) {
      const auto& tile = static_cast<TTileSprite&>(*sprite);
      r.Kind = TKind::Tile;
      r.Fields = TCellFields{tile.Col, tile.Row, -1};
    } else if (type == typeid(TObjectSprite)) {
      const auto& object = static_cast<TObjectSprite&>(*sprite);
      r.Kind = TKind::Object;
      r.Fields = TCellFields{object.Col, object.Row, indexOf(object.View)};
    } else if (type == typeid(TPlayerSprite)) {
      const auto& p = static_cast<TPlayerSprite&>(*sprite);
      r.Kind = TKind::Player;
      if (!std::holds_alternative<TPlayerFields>(r.Fields)) r.Fields = TPlayerFields{};
      auto& f = std::get<TPlayerFields>(r.Fields);
      f.DeathTick = p.DeathTick, f.BombTick = p.BombTick, f.WalkTick = p.WalkTick;
      f.StepLength = p.StepLength, f.OldX = p.OldX, f.OldY = p.OldY, f.Speed = p.Speed;
      f.WalkFrame = p.WalkFrame, f.BodyOffsetX = p.BodyOffsetX, f.Seat = p.Seat;
      f.MaxBombs = p.MaxBombs, f.BombCount = p.BombCount, f.Power = p.Power,
      f.HitPoints = p.HitPoints;
      f.Moving = p.Moving, f.Stopped = p.Stopped, f.Defeated = p.Defeated,
      f.DeadShown = p.DeadShown;
      f.Direction = p.Direction, f.Command = p.Command.Bits(), f.Shadow = p.Shadow,
      f.Body = indexOf(p.Body);
      f.Bombs.clear();
      for (const TBombSprite* bomb : p.Bombs) f.Bombs.push_back(indexOf(bomb));
    } else if (type == typeid(TBombSprite)) {
      const auto& b = static_cast<TBombSprite&>(*sprite);
      r.Kind = TKind::Bomb;
      r.Fields = TBombFields{b.PlacedTick, indexOf(b.TileSprite), indexOf(b.Owner), b.Col,
                             b.Row,        b.OwnerNear,           b.Exploded};
    } else if (type == typeid(TBombTileSprite)) {
      r.Kind = TKind::BombTile;
      r.Fields = std::monostate{};
    } else if (type == typeid(TFireSprite)) {
      r.Kind = TKind::Fire;
      r.Fields = TFireFields{static_cast<TFireSprite&>(*sprite).BornTick};
    } else if (type == typeid(TGoodsSprite)) {
      const auto& g = static_cast<TGoodsSprite&>(*sprite);
      r.Kind = TKind::Goods;
      r.Fields = TGoodsFields{g.BobTick, g.BobUp, g.Kind, g.BobOffset};
    } else {
      throw ESnapshotError(std::string("A sprite of a class the snapshot does not know: ") +
                           type.name());
    }
  }
  drawOrder_.resize(size_t(n));
  for (int32_t i = 0; i < n; ++i) drawOrder_[size_t(i)] = indexOf(engine.DrawAt(i));
  hitCount_ = engine.HitCount, paintCount_ = engine.PaintCount, hitDone_ = engine.HitDone;
  hitRect_ = engine.HitRect;
  // The hit walk's last sprite may be gone since: only a live one is kept.
  hitSprite_ = -1;
  for (int32_t i = 0; i < n && engine.HitSprite; ++i)
    if (engine.ChildAt(i) == engine.HitSprite) hitSprite_ = childOrder_[size_t(i)];
  map_ = hub.FMap;
  startPos_ = hub.FStartPos;
  const auto record = [&](const TSpriteList& list, std::vector<TTagged>& out) {
    out.resize(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
      out[i].Tag = list[i].Tag;
      out[i].Sprite = indexOf(list[i].Sprite);
    }
  };
  record(hub.FLevelSprites, levelSprites_);
  record(hub.FPlayerList, playerList_);
  players_.resize(hub.FPlayers.size());
  for (size_t i = 0; i < players_.size(); ++i) players_[i] = indexOf(hub.FPlayers[i]);
  gameState_ = hub.FGameState;
}

void TWorldSnapshot::Restore(TGameHub& hub) const {
  TSpriteEngine& engine = hub.Engine();
  // The screen's sprites must all be there still; the match's own all go.
  int32_t foreignFound = 0;
  for (int32_t i = 0; i < engine.ChildCount(); ++i) {
    TSprite* sprite = engine.ChildAt(i);
    if (IsMatchSprite(*sprite)) {
      sprite->Kill();
    } else {
      if (std::find(foreign_.begin(), foreign_.end(), sprite) == foreign_.end())
        throw ESnapshotError(
            "A sprite of the screen's that was not there when the match was saved");
      ++foreignFound;
    }
  }
  if (foreignFound != int32_t(foreign_.size()))
    throw ESnapshotError(
        "A sprite of the screen's that was there when the match was saved is gone");
  // Killed in creation order, freed last killed first: each from the end of the list.
  engine.Purge();
  static thread_local std::vector<TSprite*> made;
  made.clear();
  for (const TSpriteRecord& r : sprites_) {
    switch (r.Kind) {
      case TKind::Image:
        made.push_back(Make<TImageSprite>(engine, hub));
        break;
      case TKind::Tile:
        made.push_back(Make<TTileSprite>(engine, hub));
        break;
      case TKind::Object:
        made.push_back(Make<TObjectSprite>(engine, hub));
        break;
      case TKind::Player:
        made.push_back(Make<TPlayerSprite>(engine, hub));
        break;
      case TKind::Bomb:
        made.push_back(Make<TBombSprite>(engine, hub));
        break;
      case TKind::BombTile:
        made.push_back(Make<TBombTileSprite>(engine, hub));
        break;
      case TKind::Fire:
        made.push_back(Make<TFireSprite>(engine, hub));
        break;
      case TKind::Goods:
        made.push_back(Make<TGoodsSprite>(engine, hub));
        break;
    }
  }
  const auto at = [&](int32_t code) -> TSprite* {
    if (code == -1) return nullptr;
    return code < 0 ? foreign_[size_t(-2 - code)] : made[size_t(code)];
  };
  for (size_t i = 0; i < sprites_.size(); ++i) {
    const TSpriteRecord& r = sprites_[i];
    auto& image = static_cast<TImageSprite&>(*made[i]);
    image.X = r.X, image.Y = r.Y, image.Width = r.Width, image.Height = r.Height;
    image.SetZ(r.Z);
    image.Visible = r.Visible, image.Collides = r.Collides, image.Moves = r.Moves;
    image.FrameCount = r.FrameCount, image.FirstFrame = r.FirstFrame,
    image.LoopFrames = r.LoopFrames;
    image.ExactHit = r.ExactHit, image.Wrap = r.Wrap, image.FramePos = r.FramePos;
    image.FrameSpeed = r.FrameSpeed, image.Image = r.Image;
    switch (r.Kind) {
      case TKind::Tile: {
        const auto& f = std::get<TCellFields>(r.Fields);
        auto& tile = static_cast<TTileSprite&>(image);
        tile.Col = f.Col, tile.Row = f.Row;
        break;
      }
      case TKind::Object: {
        const auto& f = std::get<TCellFields>(r.Fields);
        auto& object = static_cast<TObjectSprite&>(image);
        object.Col = f.Col, object.Row = f.Row;
        object.View = static_cast<TImageSprite*>(at(f.View));
        if (object.View) object.View->Still = true;  // as the level made it
        break;
      }
      case TKind::Player: {
        const auto& f = std::get<TPlayerFields>(r.Fields);
        auto& p = static_cast<TPlayerSprite&>(image);
        p.DeathTick = f.DeathTick, p.BombTick = f.BombTick, p.WalkTick = f.WalkTick;
        p.StepLength = f.StepLength, p.OldX = f.OldX, p.OldY = f.OldY, p.Speed = f.Speed;
        p.WalkFrame = f.WalkFrame, p.BodyOffsetX = f.BodyOffsetX, p.Seat = f.Seat;
        p.MaxBombs = f.MaxBombs, p.BombCount = f.BombCount, p.Power = f.Power,
        p.HitPoints = f.HitPoints;
        p.Moving = f.Moving, p.Stopped = f.Stopped, p.Defeated = f.Defeated,
        p.DeadShown = f.DeadShown;
        p.Direction = f.Direction, p.Shadow = f.Shadow;
        p.Command = TPlayerCommand::FromBits(f.Command);
        p.Body = static_cast<TImageSprite*>(at(f.Body));
        p.Bombs.clear();
        for (int32_t bomb : f.Bombs) p.Bombs.push_back(static_cast<TBombSprite*>(at(bomb)));
        break;
      }
      case TKind::Bomb: {
        const auto& f = std::get<TBombFields>(r.Fields);
        auto& b = static_cast<TBombSprite&>(image);
        b.PlacedTick = f.PlacedTick, b.Col = f.Col, b.Row = f.Row, b.OwnerNear = f.OwnerNear;
        b.Exploded = f.Exploded;
        b.TileSprite = static_cast<TBombTileSprite*>(at(f.TileSprite));
        b.Owner = static_cast<TPlayerSprite*>(at(f.Owner));
        break;
      }
      case TKind::Fire:
        static_cast<TFireSprite&>(image).BornTick = std::get<TFireFields>(r.Fields).BornTick;
        break;
      case TKind::Goods: {
        const auto& f = std::get<TGoodsFields>(r.Fields);
        auto& g = static_cast<TGoodsSprite&>(image);
        g.BobTick = f.BobTick, g.BobUp = f.BobUp, g.Kind = f.Kind, g.BobOffset = f.BobOffset;
        break;
      }
      case TKind::Image:
      case TKind::BombTile:
        break;
    }
  }
  static thread_local std::vector<TSprite*> order;
  order.clear();
  for (int32_t code : childOrder_) order.push_back(at(code));
  engine.RestoreChildOrder(order);
  order.clear();
  for (int32_t code : drawOrder_) order.push_back(at(code));
  engine.RestoreDrawOrder(order);
  for (size_t i = 0; i < sprites_.size(); ++i)
    if (sprites_[i].Dead) made[i]->Kill();
  engine.HitCount = hitCount_, engine.PaintCount = paintCount_, engine.HitDone = hitDone_;
  engine.HitRect = hitRect_;
  engine.HitSprite = at(hitSprite_);
  hub.FMap = map_;
  hub.FStartPos = startPos_;
  const auto rebuild = [&](const std::vector<TTagged>& list, TSpriteList& out) {
    out.resize(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
      out[i].Tag = list[i].Tag;
      out[i].Sprite = at(list[i].Sprite);
    }
  };
  rebuild(levelSprites_, hub.FLevelSprites);
  rebuild(playerList_, hub.FPlayerList);
  hub.FPlayers.resize(players_.size());
  for (size_t i = 0; i < players_.size(); ++i)
    hub.FPlayers[i] = static_cast<TPlayerSprite*>(at(players_[i]));
  hub.FGameState = gameState_;
}

uint64_t TWorldSnapshot::Checksum() const {
  THash h;
  // Only how many: the play screen's own sprites follow the mouse, not the match.
  h.Add(foreign_.size());
  for (const TSpriteRecord& r : sprites_) {
    h.Add(r.Kind).Add(r.X).Add(r.Y).Add(r.Width).Add(r.Height).Add(r.Z);
    h.Add(r.Visible).Add(r.Collides).Add(r.Moves).Add(r.Dead).Add(r.FrameCount).Add(r.FirstFrame);
    h.Add(r.LoopFrames)
        .Add(r.ExactHit)
        .Add(r.Wrap)
        .Add(r.FramePos)
        .Add(r.FrameSpeed)
        .AddImage(r.Image);
    std::visit(
        [&](const auto& f) {
          using T = std::decay_t<decltype(f)>;
          if constexpr (std::is_same_v<T, TCellFields>) {
            h.Add(f.Col).Add(f.Row).Add(f.View);
          } else if constexpr (std::is_same_v<T, TPlayerFields>) {
            h.Add(f.DeathTick)
                .Add(f.BombTick)
                .Add(f.WalkTick)
                .Add(f.StepLength)
                .Add(f.OldX)
                .Add(f.OldY);
            h.Add(f.Speed).Add(f.WalkFrame).Add(f.BodyOffsetX).Add(f.Seat).Add(f.MaxBombs);
            h.Add(f.BombCount)
                .Add(f.Power)
                .Add(f.HitPoints)
                .Add(f.Moving)
                .Add(f.Stopped)
                .Add(f.Defeated);
            h.Add(f.DeadShown)
                .Add(f.Direction)
                .Add(f.Command)
                .AddImage(f.Shadow)
                .Add(f.Body)
                .Add(f.Bombs.size());
            for (int32_t bomb : f.Bombs) h.Add(bomb);
          } else if constexpr (std::is_same_v<T, TBombFields>) {
            h.Add(f.PlacedTick)
                .Add(f.TileSprite)
                .Add(f.Owner)
                .Add(f.Col)
                .Add(f.Row)
                .Add(f.OwnerNear);
            h.Add(f.Exploded);
          } else if constexpr (std::is_same_v<T, TFireFields>) {
            h.Add(f.BornTick);
          } else if constexpr (std::is_same_v<T, TGoodsFields>) {
            h.Add(f.BobTick).Add(f.BobUp).Add(f.Kind).Add(f.BobOffset);
          }
        },
        r.Fields);
  }
  for (int32_t code : childOrder_) h.Add(code);
  for (int32_t code : drawOrder_) h.Add(code);
  // Not the paint count: drawing or not is the same match.
  h.Add(hitCount_).Add(hitSprite_).Add(hitDone_);
  h.Add(hitRect_.Left).Add(hitRect_.Top).Add(hitRect_.Right).Add(hitRect_.Bottom);
  for (const auto& column : map_)
    for (const TMapCell& cell : column)
      h.Add(cell.Ground)
          .Add(cell.Obstacle)
          .Add(cell.Pushable)
          .Add(cell.Breakable)
          .Add(cell.Reserved);
  for (const TPoint& start : startPos_) h.Add(start.X).Add(start.Y);
  for (const TTagged& t : levelSprites_) h.Add(t.Tag).Add(t.Sprite);
  for (const TTagged& t : playerList_) h.Add(t.Tag).Add(t.Sprite);
  for (int32_t player : players_) h.Add(player);
  h.Add(gameState_);
  return h.Value();
}

}  // namespace bb
