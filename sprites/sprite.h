#pragma once
// The sprite tree: every object of the match is a sprite under one engine. Each frame the
// engine steps every sprite (Update), paints the visible ones in depth order (Render) and frees
// the ones killed during the frame (Purge). Sprites are never freed inside a walk.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/errors.h"
#include "platform/geometry.h"
#include "platform/surface.h"

namespace bb {

BB_DECLARE_ERROR(ESpriteError, Exception)

class TSpriteEngine;

class TSprite {
 public:
  // Makes the sprite under parent (none only for an engine): it joins the end of the parent's
  // children and takes its place in the parent's draw order with depth 0.
  explicit TSprite(TSprite* parent);
  // Frees the children (last-created first) and detaches from the parent and the killed list.
  virtual ~TSprite();
  TSprite(const TSprite&) = delete;
  TSprite& operator=(const TSprite&) = delete;

  double X = 0;
  double Y = 0;
  int32_t Width = 0;
  int32_t Height = 0;
  bool Visible = true;
  bool Collides = true;
  bool Moves = true;

  // A number a walk over the tree may leave on the sprite (a snapshot's code for it); nothing
  // else reads it, and it means nothing between walks.
  int32_t WalkMark = 0;

  // The sprite's kind, for readers that look for one kind among many without asking the type
  // system: 0 unless its class sets one (the game numbers the match's own classes).
  uint8_t KindTag() const { return kindTag_; }

  int32_t Z() const { return z_; }
  // Stores the depth and re-sorts among the siblings; the same value changes nothing.
  void SetZ(int32_t z);
  bool IsDead() const { return dead_; }
  TSpriteEngine* Engine() const { return engine_; }
  TSprite* Parent() const { return parent_; }

  double AbsoluteX() const;
  double AbsoluteY() const;

  // Children in creation order. ChildAt throws ESpriteError "Index of the list exceeds the
  // range. (%d)" without children, EListError "List index out of bounds (%d)" out of range.
  int32_t ChildCount() const { return int32_t(children_.size()); }
  TSprite* ChildAt(int32_t i) const;
  // Children by ascending depth (the paint order).
  int32_t DrawCount() const { return int32_t(drawOrder_.size()); }
  TSprite* DrawAt(int32_t i) const { return drawOrder_[size_t(i)]; }

  // Puts the children in the draw order a snapshot recorded: every child once, by ascending
  // depth (equal depths in any order). Throws ESpriteError otherwise and changes nothing.
  void RestoreDrawOrder(const std::vector<TSprite*>& order);
  // Puts the children in the creation order a snapshot recorded: every child once. Throws
  // ESpriteError otherwise and changes nothing.
  void RestoreChildOrder(const std::vector<TSprite*>& order);

  // Marks the sprite dead and queues it for Purge; the engine and dead sprites ignore it.
  void Kill();
  // Runs the hit walk for this sprite over its engine's tree; returns the number of hits.
  int32_t CheckHits();
  // Steps this sprite and its subtree (children in creation order, count read once).
  void Update(int32_t lag);
  // Paints this sprite (when on the surface) and its subtree in depth order.
  void Render();
  // The time pass: the walk Render makes (visible sprites on the view, in depth order), running
  // each sprite's Elapse instead of painting it, and noting in the engine's paint list every
  // sprite that the walk reached. Painting that list afterwards gives the picture Render would
  // have given, whether or not anything is drawn at all.
  void TimePass();

  // --- Virtual operations ---
  virtual void Hit(TSprite& other, bool& done);
  virtual void Paint();
  virtual void Step(int32_t lag);
  // What time does to the sprite at its place in the time pass (fuses, lifetimes, pictures that
  // change with time). Draws nothing.
  virtual void Elapse();
  virtual TRect GetBounds() const;
  virtual bool Accepts(TSprite& other);

 protected:
  void SetKindTag(uint8_t tag) { kindTag_ = tag; }

 private:
  friend class TSpriteEngine;
  // The engine of the tree this sprite is in: its Engine, or itself when it is an engine.
  TSpriteEngine* TreeEngine();
  void UpdateTree(int32_t lag);
  // Visible sprites on the view, in depth order: reached for each, then its children.
  void DepthWalk(void (TSprite::*reached)());
  void PaintReached();
  void ElapseReached();
  void InsertByDepth(TSprite* child);
  void RemoveFromDrawOrder(TSprite* child);
  void Visit(TSprite& hitter, TSpriteEngine& engine);
  // Frees the children, last-created first.
  void FreeChildren();
  // Frees one child: its subtree first, then it leaves this sprite's lists.
  void FreeChild(TSprite* child);
  // Takes child out of Children and DrawOrder (dropping both when it was the last), out of the
  // engine's count and killed list, and hands back its ownership.
  std::unique_ptr<TSprite> DetachChild(TSprite* child);

  TSpriteEngine* engine_ = nullptr;
  TSprite* parent_ = nullptr;
  std::vector<std::unique_ptr<TSprite>> children_;
  std::vector<TSprite*> drawOrder_;
  int32_t z_ = 0;
  bool dead_ = false;
  uint8_t kindTag_ = 0;
  // Held by the parent's Children (false while the constructor registers, after DetachChild).
  bool attached_ = false;
};

// Makes a sprite of class T under parent; the parent owns it, the pointer returned does not.
template <class T, class... Args>
T* NewSprite(TSprite& parent, Args&&... args) {
  return new T(&parent, std::forward<Args>(args)...);  // the constructor hands it to the parent
}

// Told of each sprite as TSpriteEngine::PaintNoted comes to it, for a drawing cache that has
// some sprites' pictures drawn already: it may leave a sprite unpainted, and it may draw over
// what a sprite painted.
class TPaintObserver {
 public:
  virtual ~TPaintObserver() = default;
  // Whether the sprite at index of the paint list is to be painted now.
  virtual bool BeforePaint(size_t index, TSprite& sprite) = 0;
  // After a sprite that BeforePaint let through was painted.
  virtual void AfterPaint(size_t index, TSprite& sprite) = 0;
};

class TSpriteEngine : public TSprite {
 public:
  TSpriteEngine();
  ~TSpriteEngine() override;

  int32_t SpriteCount = 0;
  int32_t HitCount = 0;
  bool HitDone = false;
  TRect HitRect;
  TSprite* HitSprite = nullptr;
  int32_t PaintCount = 0;

  // Sets PaintCount to 0, then renders the tree.
  void RenderAll();
  // Frees every killed sprite, last killed first, and empties the paint list. Called from inside
  // a walk (a Step, Hit or Paint) it does nothing: the sprites stay queued for the next Purge.
  void Purge();
  // Takes every killed sprite out of the tree as Purge does, but keeps the sprites, and the
  // paint list, until DropPaintList: the frame's picture can be painted after the tree has moved
  // on. Inside a walk it does nothing.
  void Settle();
  // Empties the paint list and frees the sprites Settle kept for it.
  void DropPaintList();
  // The surface sprites paint on (none: nothing is painted); ViewRect and the engine's size
  // follow it (and keep their last values with none).
  void SetSurface(TSurface* surface);
  TSurface* Surface() const { return surface_; }
  const TRect& ViewRect() const { return viewRect_; }
  const std::vector<TSprite*>& KilledList() const { return killed_; }
  // Sets the view the walks test against without a surface (a match run with nothing to draw
  // on keeps the screen's view).
  void SetView(int32_t width, int32_t height);

  // --- The frame's paint list ---
  // Notes that sprite is painted at this point of the frame (a time pass notes every sprite it
  // reaches; game code notes a sprite it shows at once, such as the fire of an explosion).
  void PaintLater(TSprite& sprite) { paints_.push_back(&sprite); }
  // Paints the sprites noted since the last Purge, in the order noted, on the surface; with an
  // observer, those it lets through.
  void PaintNoted(TPaintObserver* observer = nullptr);
  const std::vector<TSprite*>& PaintList() const { return paints_; }

 private:
  friend class TSprite;
  // Update, Render and CheckHits walks running over this tree: Purge waits while any is.
  int32_t walkDepth_ = 0;
  TSurface* surface_ = nullptr;
  TRect viewRect_;
  std::vector<TSprite*> killed_;
  // Sprites noted for painting this frame; emptied by Purge and DropPaintList.
  std::vector<TSprite*> paints_;
  // Killed sprites out of the tree that the paint list may still name (Settle).
  std::vector<std::unique_ptr<TSprite>> settled_;
};

}  // namespace bb
