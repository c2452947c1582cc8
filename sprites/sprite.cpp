#include "sprites/sprite.h"

#include <algorithm>
#include <string>

#include "sprites/pixel_math.h"

namespace bb {

namespace {

// Counts a walk over an engine's tree for as long as it runs, exceptions included.
class TWalkScope {
 public:
  explicit TWalkScope(int32_t* depth) : depth_(depth) {
    if (depth_) ++*depth_;
  }
  ~TWalkScope() {
    if (depth_) --*depth_;
  }
  TWalkScope(const TWalkScope&) = delete;
  TWalkScope& operator=(const TWalkScope&) = delete;

 private:
  int32_t* depth_;
};

bool DepthBefore(const TSprite* sprite, int32_t z) { return sprite->Z() < z; }

}  // namespace

TSprite::TSprite(TSprite* parent) : parent_(parent) {
  if (!parent) return;
  // The slot is made empty first: should growing a list fail, nothing may own (and so delete)
  // a sprite that is still being constructed.
  parent->children_.emplace_back();
  try {
    parent->InsertByDepth(this);
  } catch (...) {
    parent->children_.pop_back();
    if (parent->children_.empty()) parent->children_ = decltype(children_)();
    throw;
  }
  parent->children_.back().reset(this);
  attached_ = true;
  auto* parentEngine = dynamic_cast<TSpriteEngine*>(parent);
  engine_ = parentEngine ? parentEngine : parent->engine_;
  if (engine_) ++engine_->SpriteCount;
}

TSprite::~TSprite() {
  FreeChildren();
  // Still attached only when a derived constructor threw after this one registered: the
  // new-expression that is unwinding frees the memory, so the parent must let go without
  // deleting.
  if (attached_ && parent_) parent_->DetachChild(this).release();
}

TSpriteEngine* TSprite::TreeEngine() {
  return engine_ ? engine_ : dynamic_cast<TSpriteEngine*>(this);
}

void TSprite::SetZ(int32_t z) {
  if (z == z_) return;
  z_ = z;
  if (parent_ && attached_) {
    parent_->RemoveFromDrawOrder(this);
    parent_->InsertByDepth(this);
  }
}

double TSprite::AbsoluteX() const { return parent_ ? X + parent_->AbsoluteX() : X; }
double TSprite::AbsoluteY() const { return parent_ ? Y + parent_->AbsoluteY() : Y; }

TSprite* TSprite::ChildAt(int32_t i) const {
  if (children_.empty())
    throw ESpriteError("Index of the list exceeds the range. (" + std::to_string(i) + ")");
  if (i < 0 || i >= ChildCount())
    throw EListError("List index out of bounds (" + std::to_string(i) + ")");
  return children_[size_t(i)].get();
}

void TSprite::RestoreDrawOrder(const std::vector<TSprite*>& order) {
  bool valid = order.size() == children_.size();
  for (size_t i = 0; valid && i < order.size(); ++i)
    valid = order[i] && order[i]->parent_ == this && order[i]->attached_ &&
            (i == 0 || order[i - 1]->z_ <= order[i]->z_);
  // Each child once: with the sizes equal and every entry a child, a repeat means a child is
  // missing.
  if (valid) {
    std::vector<TSprite*> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    valid = std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end();
  }
  if (!valid) throw ESpriteError("The draw order to restore is not the children's by depth");
  drawOrder_ = order;
}

void TSprite::RestoreChildOrder(const std::vector<TSprite*>& order) {
  // Where each sprite is to go, sorted by address for the lookups below.
  std::vector<std::pair<TSprite*, size_t>> places(order.size());
  for (size_t i = 0; i < order.size(); ++i) places[i] = {order[i], i};
  std::sort(places.begin(), places.end());
  bool valid = order.size() == children_.size();
  for (size_t i = 0; valid && i < places.size(); ++i)
    valid = places[i].first && places[i].first->parent_ == this && places[i].first->attached_ &&
            (i == 0 || places[i - 1].first != places[i].first);
  if (!valid) throw ESpriteError("The creation order to restore is not the children's");
  std::vector<std::unique_ptr<TSprite>> owned(children_.size());
  for (auto& child : children_) {
    const auto place =
        std::lower_bound(places.begin(), places.end(), std::pair<TSprite*, size_t>{child.get(), 0});
    owned[place->second] = std::move(child);
  }
  children_ = std::move(owned);
}

void TSprite::Kill() {
  if (!engine_ || dead_) return;
  dead_ = true;
  engine_->killed_.push_back(this);
}

int32_t TSprite::CheckHits() {
  if (!engine_ || dead_ || !Collides) return 0;
  TSpriteEngine& e = *engine_;
  TWalkScope walk(&e.walkDepth_);
  e.HitCount = 0;
  e.HitDone = false;
  e.HitRect = GetBounds();
  e.HitSprite = this;
  const size_t n = e.children_.size();
  // The count is read once; the second test only guards against a list that shrank.
  for (size_t i = 0; i < n && i < e.children_.size(); ++i) e.children_[i]->Visit(*this, e);
  return e.HitCount;
}

void TSprite::Visit(TSprite& hitter, TSpriteEngine& e) {
  if (!Collides) return;
  if (this != &hitter && Overlaps(GetBounds(), e.HitRect) && hitter.Accepts(*this) &&
      Accepts(hitter)) {
    ++e.HitCount;
    hitter.Hit(*this, e.HitDone);
    if (!hitter.Collides || hitter.dead_) e.HitDone = true;
  }
  if (e.HitDone) return;
  const size_t m = children_.size();
  for (size_t j = 0; j < m && j < children_.size(); ++j) children_[j]->Visit(hitter, e);
}

void TSprite::Update(int32_t lag) {
  TSpriteEngine* e = TreeEngine();
  TWalkScope walk(e ? &e->walkDepth_ : nullptr);
  UpdateTree(lag);
}

void TSprite::UpdateTree(int32_t lag) {
  if (!Moves) return;
  Step(lag);
  const size_t n = children_.size();
  for (size_t i = 0; i < n && i < children_.size(); ++i) children_[i]->UpdateTree(lag);
}

void TSprite::Render() {
  TSpriteEngine* e = TreeEngine();
  TWalkScope walk(e ? &e->walkDepth_ : nullptr);
  DepthWalk(&TSprite::PaintReached);
}

void TSprite::DepthWalk(void (TSprite::*reached)()) {
  if (!Visible) return;
  if (engine_ && Overlaps(GetBounds(), engine_->viewRect_)) (this->*reached)();
  // Read once: sprites that a Paint or an Elapse inserts before position n push the last ones
  // out of this frame's walk.
  const size_t n = drawOrder_.size();
  for (size_t i = 0; i < n && i < drawOrder_.size(); ++i) drawOrder_[i]->DepthWalk(reached);
}

void TSprite::PaintReached() {
  Paint();
  ++engine_->PaintCount;
}

void TSprite::ElapseReached() {
  engine_->paints_.push_back(this);
  Elapse();
}

void TSprite::TimePass() {
  TSpriteEngine* e = TreeEngine();
  TWalkScope walk(e ? &e->walkDepth_ : nullptr);
  DepthWalk(&TSprite::ElapseReached);
}

void TSprite::Hit(TSprite&, bool&) {}
void TSprite::Paint() {}
void TSprite::Elapse() {}
void TSprite::Step(int32_t) {}

TRect TSprite::GetBounds() const {
  return BoxAt(TruncToPixel(AbsoluteX()), TruncToPixel(AbsoluteY()), Width, Height);
}

bool TSprite::Accepts(TSprite&) { return true; }

void TSprite::InsertByDepth(TSprite* child) {
  // Before the first sibling of equal or greater depth: of equal depths the newest goes under.
  auto at = std::lower_bound(drawOrder_.begin(), drawOrder_.end(), child->z_, DepthBefore);
  drawOrder_.insert(at, child);
}

void TSprite::RemoveFromDrawOrder(TSprite* child) {
  // The list is sorted: only the run of siblings at the child's depth needs a look.
  auto first = std::lower_bound(drawOrder_.begin(), drawOrder_.end(), child->z_, DepthBefore);
  auto it = std::find(first, drawOrder_.end(), child);
  if (it == drawOrder_.end()) it = std::find(drawOrder_.begin(), first, child);
  if (it != drawOrder_.end()) drawOrder_.erase(it);
}

void TSprite::FreeChildren() {
  while (!children_.empty()) FreeChild(children_.back().get());
}

void TSprite::FreeChild(TSprite* child) {
  child->FreeChildren();
  DetachChild(child).reset();
}

std::unique_ptr<TSprite> TSprite::DetachChild(TSprite* child) {
  std::unique_ptr<TSprite> owned;
  for (size_t i = children_.size(); i-- > 0;) {
    if (children_[i].get() == child) {
      owned = std::move(children_[i]);
      children_.erase(children_.begin() + std::ptrdiff_t(i));
      break;
    }
  }
  RemoveFromDrawOrder(child);
  // A sprite without children holds no lists.
  if (children_.empty()) {
    children_ = decltype(children_)();
    drawOrder_ = decltype(drawOrder_)();
  }
  child->attached_ = false;
  if (TSpriteEngine* e = child->engine_) {
    --e->SpriteCount;
    // The last hit test's sprite must not outlive it: a later sprite at the same address would
    // be taken for it, and the match's state would depend on where memory is handed out.
    if (e->HitSprite == child) e->HitSprite = nullptr;
    auto& killed = e->killed_;
    for (size_t i = killed.size(); i-- > 0;) {
      if (killed[i] == child) {
        killed.erase(killed.begin() + std::ptrdiff_t(i));
        break;
      }
    }
  }
  return owned;
}

TSpriteEngine::TSpriteEngine() : TSprite(nullptr) {}

TSpriteEngine::~TSpriteEngine() {
  // The tree goes while the engine's own fields (the killed list, the count) still exist.
  settled_.clear();
  FreeChildren();
  killed_.clear();
}

void TSpriteEngine::RenderAll() {
  PaintCount = 0;
  Render();
}

void TSpriteEngine::PaintNoted(TPaintObserver* observer) {
  TWalkScope walk(&walkDepth_);
  for (size_t i = 0; i < paints_.size(); ++i) {
    TSprite* sprite = paints_[i];
    ++PaintCount;
    if (!observer) {
      sprite->Paint();
    } else if (observer->BeforePaint(i, *sprite)) {
      sprite->Paint();
      observer->AfterPaint(i, *sprite);
    }
  }
}

void TSpriteEngine::Purge() {
  if (walkDepth_ > 0) return;
  DropPaintList();
  while (!killed_.empty()) {
    TSprite* sprite = killed_.back();
    if (sprite->parent_) {
      sprite->parent_->FreeChild(sprite);  // takes it (and any killed descendants) off the list
    } else {
      killed_.pop_back();
    }
  }
}

void TSpriteEngine::Settle() {
  if (walkDepth_ > 0) return;
  // Last killed first, as Purge frees them: the tree's lists end up as Purge leaves them.
  while (!killed_.empty()) {
    TSprite* sprite = killed_.back();
    if (!sprite->parent_) {
      killed_.pop_back();
      continue;
    }
    sprite->FreeChildren();
    settled_.push_back(sprite->parent_->DetachChild(sprite));
  }
}

void TSpriteEngine::DropPaintList() {
  paints_.clear();
  settled_.clear();
}

void TSpriteEngine::SetView(int32_t width, int32_t height) {
  viewRect_ = {0, 0, width, height};
  Width = width;
  Height = height;
}

void TSpriteEngine::SetSurface(TSurface* surface) {
  surface_ = surface;
  if (!surface) return;
  viewRect_ = {0, 0, surface->Width(), surface->Height()};
  Width = surface->Width();
  Height = surface->Height();
}

}  // namespace bb
