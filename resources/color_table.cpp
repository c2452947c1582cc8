// The collection's colour table: 16 fixed colours in the first and last eight slots, then the
// colours of the pictures in the order they are first met.
#include <array>

#include "resources/picture_collection.h"

namespace bb {

namespace {

using TEntry = std::array<uint8_t, 4>;  // blue, green, red, reserved

struct TFixedColor {
  size_t Slot;
  uint8_t R, G, B;
};

constexpr std::array<TFixedColor, 16> kFixedColors{{
    {0, 0, 0, 0},
    {1, 128, 0, 0},
    {2, 0, 128, 0},
    {3, 128, 128, 0},
    {4, 0, 0, 128},
    {5, 128, 0, 128},
    {6, 0, 128, 128},
    {7, 192, 192, 192},
    {248, 128, 128, 128},
    {249, 255, 0, 0},
    {250, 0, 255, 0},
    {251, 255, 255, 0},
    {252, 0, 0, 255},
    {253, 255, 0, 255},
    {254, 0, 255, 255},
    {255, 255, 255, 255},
}};

class TColorTableBuilder {
 public:
  explicit TColorTableBuilder(TPictureCollection::TColorTable& table) : table_(table) {
    table_.fill(0);
    for (const auto& fixed : kFixedColors) Put(fixed.Slot, {fixed.B, fixed.G, fixed.R, 0});
  }

  bool Full() const { return count_ == 256; }

  // A colour already in a used slot (all four bytes alike) takes no new one; a new colour goes
  // to the lowest unused slot, or is dropped when there is none.
  void Add(const TEntry& color) {
    for (size_t slot = 0; slot < 256; ++slot)
      if (used_[slot] && Entry(slot) == color) return;
    for (size_t slot = 0; slot < 256; ++slot)
      if (!used_[slot]) return Put(slot, color);
  }

 private:
  TEntry Entry(size_t slot) const {
    return {table_[4 * slot], table_[4 * slot + 1], table_[4 * slot + 2], table_[4 * slot + 3]};
  }
  void Put(size_t slot, const TEntry& color) {
    for (size_t i = 0; i < 4; ++i) table_[4 * slot + i] = color[i];
    used_[slot] = true;
    ++count_;
  }

  TPictureCollection::TColorTable& table_;
  std::array<bool, 256> used_{};
  size_t count_ = 0;
};

}  // namespace

void TPictureCollection::BuildColorTable() {
  TColorTableBuilder builder(ColorTable);
  for (const auto& item : items_) {
    const TPicture& picture = item->Picture;
    if (picture.Empty()) continue;
    if (files::EqualsIgnoreCase(picture.ClassName, "TDIB")) {
      if (picture.BitCount > 8) continue;
      // All 256 entries of the DIB's table; those past its own colours are black.
      for (size_t i = 0; i < 256; ++i)
        builder.Add(i < picture.Palette.size() ? picture.Palette[i] : TEntry{0, 0, 0, 0});
    } else {
      for (size_t i = 0; i < picture.Palette.size() && i < 256; ++i) {
        const TEntry& e = picture.Palette[i];
        builder.Add({e[0], e[1], e[2], 0});
      }
    }
    if (builder.Full()) break;
  }
}

}  // namespace bb
