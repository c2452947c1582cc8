#include "tests/game/test_world.h"

#include <algorithm>
#include <cctype>
#include <span>

#include "platform/color.h"
#include "resources/errors.h"

namespace bb::test {

std::vector<TImageSpec> GameArt() {
  return {
      {"P", 40, 40, 1},        {"tile", 40, 40, 4},     {"box", 40, 48, 8},
      {"building", 40, 48, 8}, {"player1", 44, 56, 16}, {"player2", 44, 56, 16},
      {"shadow", 44, 56, 1},   {"dead", 44, 56, 2},     {"boom", 44, 44, 5},
      {"boob", 40, 40, 8},     {"goods", 40, 40, 20},   {"p", 40, 40, 1},
      {"player3", 44, 56, 16}, {"player4", 44, 56, 16}, {"dead3", 44, 56, 2},
      {"dead4", 44, 56, 2},    {"marks", 16, 16, 5},
  };
}

// Steps of 8 in red and 4 in green are single steps in RGB565's 5 and 6 bits, so neighbours stay
// distinct: image 2, pattern 3 gives red 24, green 12, blue 64, which is 3, 3 and 8 in 565.
// Colours repeat from index 32 or pattern 64 on, where the bytes wrap.
uint16_t PatternColour(size_t index, int32_t pattern) {
  // Never black, the transparent colour.
  return ToRGB565(uint8_t((index + 1) * 8), uint8_t(pattern * 4), 64);
}

namespace {

std::string Lower(std::string s) {
  // tolower is undefined for negative values, which a plain char above 127 can be.
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

void DrawImage(TPictureCollectionItem* item, const TImageSpec& shape, size_t index) {
  item->SetName(shape.Name);
  item->PatternWidth = shape.PatternWidth;
  item->PatternHeight = shape.PatternHeight;
  TPicture& picture = item->Picture;
  picture.ClassName = "TDIB";
  picture.BitCount = 24;
  // Patterns lie side by side: player1 is 44 * 16 = 704 wide, and x = 100 falls in pattern 100 /
  // 44 = 2.
  picture.Width = shape.PatternWidth * shape.Patterns;
  picture.Height = shape.PatternHeight;
  picture.Pixels.resize(size_t(picture.Width) * size_t(picture.Height));
  for (int32_t y = 0; y < picture.Height; ++y)
    for (int32_t x = 0; x < picture.Width; ++x) {
      const TRGB8 c = FromRGB565(PatternColour(index, x / shape.PatternWidth));
      picture.Pixels[size_t(y) * size_t(picture.Width) + size_t(x)] =
          (uint32_t(c.R) << 16) | (uint32_t(c.G) << 8) | c.B;
    }
  item->Prepare();
}

std::unique_ptr<TPictureCollectionItem> MakeImage(const TImageSpec& shape, size_t index) {
  auto item = std::make_unique<TPictureCollectionItem>();
  DrawImage(item.get(), shape, index);
  return item;
}

}  // namespace

void AddGameArt(TPictureCollection& images, const std::vector<TImageSpec>& art) {
  std::vector<TImageSpec> all = art;
  // Appended last so that the art keeps its indexes, and with them the colours a TTestHub gives
  // the same list.
  all.push_back({"Frame", 800, 600, 1});
  for (size_t i = 0; i < all.size(); ++i) {
    TPictureCollectionItem& item = images.Add();
    item.Transparent = all[i].Name != "Frame";
    DrawImage(&item, all[i], i);
  }
}

namespace {

TMatchSetup TestSetup(uint32_t clock) {
  TMatchSetup setup;
  setup.StartPos = {TPoint{0, 0}, TPoint{560, 480}};
  setup.Random.Seed(12345);
  setup.StartTick = clock;
  return setup;
}

}  // namespace

TTestHub::TTestHub(uint32_t clock, std::vector<TImageSpec> art)
    : TMatch(Unused, TestSetup(clock), TLaterStart{}), surface_(800, 600), art_(std::move(art)) {
  for (size_t i = 0; i < art_.size(); ++i) images_.push_back(MakeImage(art_[i], i));
  // Black and opaque: the screen shows the sprites over black, as a screen filled black would.
  frame_ = std::make_unique<TPictureCollectionItem>();
  frame_->SetName("Frame");
  frame_->PatternWidth = 800;
  frame_->PatternHeight = 600;
  frame_->Picture.ClassName = "TDIB";
  frame_->Picture.BitCount = 24;
  frame_->Picture.Width = 800;
  frame_->Picture.Height = 600;
  frame_->Picture.Pixels.assign(size_t(800 * 600), 0);
  frame_->Transparent = false;
  frame_->Prepare();
  Engine().SetSurface(&surface_);
}

TPictureCollectionItem& TTestHub::FindImage(const std::string& name) {
  if (Lower(name) == "frame") return *frame_;
  // Letter case ignored; of equal names the last wins.
  for (auto it = images_.rbegin(); it != images_.rend(); ++it)
    if (*it && Lower((*it)->Name()) == Lower(name)) return **it;
  throw EPictureCollectionError("Image '" + name + "' not found");
}

// Letter case counts here, unlike in FindImage: with the default art, once "p" is removed a search
// for "p" finds "P". The slot stays behind as null, which FindImage skips.
void TTestHub::RemoveImage(const std::string& name) {
  for (auto& item : images_)
    if (item && item->Name() == name) item.reset();
}

// Searches from the back as FindImage does, so both mean the same image. It reads art_, so a
// removed image still has its colour; 0 means an unknown name.
uint16_t TTestHub::ColourOf(const std::string& name, int32_t pattern) const {
  for (size_t i = art_.size(); i-- > 0;)
    if (Lower(art_[i].Name) == Lower(name)) return PatternColour(i, pattern);
  return 0;
}

void TTestHub::GroundEverywhere() {
  for (auto& column : FMap)
    for (TMapCell& cell : column) cell.Ground = 1;
}

void TTestHub::PutBox(int32_t col, int32_t row, bool pushable) {
  TMapCell& cell = Cell(col, row);
  cell.Obstacle = 1;
  cell.Breakable = 1;
  cell.Pushable = pushable ? 1 : 0;
}

void TTestHub::PutBuilding(int32_t col, int32_t row, int32_t kind) {
  TMapCell& cell = Cell(col, row);
  cell.Obstacle = kind;
  cell.Breakable = 0;
  cell.Pushable = 0;
}

void TTestHub::PutWalkThrough(int32_t col, int32_t row, bool breakable) {
  TMapCell& cell = Cell(col, row);
  cell.Obstacle = kWalkThroughObstacle;
  cell.Breakable = breakable ? 1 : 0;
  cell.Pushable = 0;
}

void TTestHub::StartOn(int32_t col1, int32_t row1, int32_t col2, int32_t row2) {
  FStartPos = {TPoint{40 * col1, 40 * row1}, TPoint{40 * col2, 40 * row2}};
}

void TTestHub::Frame(int32_t lag) {
  if (FMatchPhase != kMatchPlaying) {
    Advance(kFrameMs * uint32_t(lag));
    return;
  }
  // A level built without players takes no commands.
  Tick(kFrameMs * uint32_t(lag), lag, std::span(held_).first(size_t(SeatCount())));
  Draw(surface_);
}

void TTestHub::Frames(int32_t count, int32_t lag) {
  for (int32_t i = 0; i < count; ++i) Frame(lag);
}

void TTestHub::Hold(TPress press, bool down) {
  TPlayerCommand& command = held_.at(size_t(press.Seat));
  const uint8_t bits = command.Bits();
  command = TPlayerCommand::FromBits(down ? uint8_t(bits | press.Bit) : uint8_t(bits & ~press.Bit));
}

// If two pieces share a cell, the one created later gives the pattern. An X of kGridLeft + 2 *
// kCellPx is column 2.
std::map<std::pair<int32_t, int32_t>, int32_t> TTestHub::FireCells() {
  std::map<std::pair<int32_t, int32_t>, int32_t> cells;
  for (TFireSprite* fire : Living<TFireSprite>())
    cells[{(int32_t(fire->X) - kGridLeft) / kCellPx, (int32_t(fire->Y) - kGridTop) / kCellPx}] =
        fire->FirstFrame;
  return cells;
}

TBombSprite& TTestHub::LayBomb(TPlayerSprite& owner, int32_t col, int32_t row) {
  const double x = owner.X, y = owner.Y;
  owner.X = CellX(col);
  owner.Y = CellY(row);
  auto* bomb = NewSprite<TBombSprite>(Engine(), *this, owner);
  owner.Bombs.push_back(bomb);
  owner.X = x;
  owner.Y = y;
  return *bomb;
}

TObjectSprite* TTestHub::BodyAt(int32_t col, int32_t row) {
  for (const TTaggedSprite& entry : FLevelSprites)
    if (auto* body = dynamic_cast<TObjectSprite*>(entry.Sprite))
      if (body->Col == col && body->Row == row) return body;
  return nullptr;
}

}  // namespace bb::test
