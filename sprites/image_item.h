#pragma once
// An image item: a named picture cut into a grid of equal patterns and drawn pattern by pattern
// onto a surface, leaving out its transparent colour.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/color.h"
#include "platform/geometry.h"
#include "platform/surface.h"
#include "sprites/picture.h"

namespace bb {

class TPictureCollectionItem;

// Told whenever an item's name is set (the collection keeps its name index with it).
class INameIndex {
 public:
  virtual ~INameIndex() = default;
  virtual void NameSet(TPictureCollectionItem& item) = 0;
};

class TPictureCollectionItem {
 public:
  explicit TPictureCollectionItem(INameIndex* index = nullptr) : index_(index) {}

  const std::string& Name() const { return name_; }
  void SetName(std::string name);
  // The index told of name changes from now on (none: nobody).
  void SetNameIndex(INameIndex* index) { index_ = index; }

  int32_t PatternWidth = 0;
  int32_t PatternHeight = 0;
  int32_t SkipWidth = 0;
  int32_t SkipHeight = 0;
  bool Transparent = true;
  bool SystemMemory = false;
  TPicture Picture;

  TColor TransparentColor() const { return transparentColor_; }
  // Also gives the prepared drawing copy the new key at once.
  void SetTransparentColor(TColor color);

  // PatternWidth (PatternHeight) when above 0, else the picture's width (height).
  int32_t Width() const;
  int32_t Height() const;
  // Prepared: the number of patterns built. Unprepared: from the stored sizes (1 for a picture
  // whose cell size is 0 or less, 0 without a picture).
  int32_t PatternTotal() const;
  // Pattern i's source rectangle, or (0, 0, 0, 0) when i is not a built pattern.
  TRect PatternRect(int32_t i) const;
  // Draws pattern i with its top-left corner at (x, y), clipped; the key colour left out when
  // Transparent. Draws nothing when unprepared or i is not a pattern.
  void DrawPattern(TSurface& surface, int32_t x, int32_t y, int32_t i) const;

  // Whether pattern i shows a pixel at (x, y) of the pattern: inside it, and not the key colour
  // while Transparent. False when unprepared or i is not a pattern (for pixel-exact hits).
  bool PatternPixelSolid(int32_t i, int32_t x, int32_t y) const;

  // Builds the drawing copy (RGB565) and the pattern grid; nothing for an empty picture (or one
  // whose pixels do not cover its size). SystemMemory makes no difference: every drawing copy is
  // a memory surface.
  void Prepare();
  void Unprepare();
  bool Prepared() const { return prepared_; }
  // Changes whenever what DrawPattern draws may have changed by preparing, unpreparing or a new
  // key colour (Transparent aside, which is read as it draws). Never the same for two items, so
  // a drawing kept elsewhere can tell that it is still what this item would draw.
  uint64_t Revision() const { return revision_; }

 private:
  // Finds, for every row of every pattern, where the keyed copy shows pixels (see TKeyedRow).
  void FindKeyedRows();
  static uint64_t NextRevision();

  INameIndex* index_;
  std::string name_;
  TColor transparentColor_ = 0;
  bool prepared_ = false;
  uint64_t revision_ = NextRevision();
  TSurface copy_;
  std::optional<uint16_t> key_;
  // Per pattern, patternHeight_ rows for key_: only for an item that was Transparent when
  // prepared, and whose patterns are not so narrow that the table outweighs the picture.
  std::vector<TKeyedRow> keyedRows_;
  // Pattern grid, fixed at preparation; rectangles are derived on demand, so a grid of many
  // tiny patterns costs no memory. Cell sizes may exceed int32 (huge gaps).
  int32_t columns_ = 0, rows_ = 0, patternWidth_ = 0, patternHeight_ = 0;
  int64_t cellWidth_ = 0, cellHeight_ = 0;
};

}  // namespace bb
