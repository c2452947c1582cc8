/*
 * Translates between colour identifiers and colour values. Both directions scan one constant table
 * from the top and return the first match, so an entry added there serves reading and writing at
 * once. Nothing is cached or changed between calls.
 */
#include "resources/color_idents.h"

#include <array>

#include "platform/files.h"

namespace bb {

namespace {

struct TColorIdent {
  const char* Name;
  TColor Value;
};

// Marks a value as a system colour: the top byte is 0xFF and the low bits hold the index, so
// clBtnFace is 0xFF00000F.
constexpr TColor kSystem = 0xFF000000;

// Plain values hold red in the lowest byte, so clRed is 0x0000FF and clBlue 0xFF0000. Keep the
// array size equal to the number of rows: a spare element would have a null Name, which both
// lookups would use. Index 25 has no row.
constexpr std::array<TColorIdent, 52> kIdents{{
    {"clBlack", 0x000000},
    {"clMaroon", 0x000080},
    {"clGreen", 0x008000},
    {"clOlive", 0x008080},
    {"clNavy", 0x800000},
    {"clPurple", 0x800080},
    {"clTeal", 0x808000},
    {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0},
    {"clRed", 0x0000FF},
    {"clLime", 0x00FF00},
    {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},
    {"clFuchsia", 0xFF00FF},
    {"clAqua", 0xFFFF00},
    {"clWhite", 0xFFFFFF},
    {"clMoneyGreen", 0xC0DCC0},
    {"clSkyBlue", 0xF0CAA6},
    {"clCream", 0xF0FBFF},
    {"clMedGray", 0xA4A0A0},
    {"clNone", 0x1FFFFFFF},
    {"clDefault", 0x20000000},
    {"clScrollBar", kSystem | 0},
    {"clBackground", kSystem | 1},
    {"clActiveCaption", kSystem | 2},
    {"clInactiveCaption", kSystem | 3},
    {"clMenu", kSystem | 4},
    {"clWindow", kSystem | 5},
    {"clWindowFrame", kSystem | 6},
    {"clMenuText", kSystem | 7},
    {"clWindowText", kSystem | 8},
    {"clCaptionText", kSystem | 9},
    {"clActiveBorder", kSystem | 10},
    {"clInactiveBorder", kSystem | 11},
    {"clAppWorkSpace", kSystem | 12},
    {"clHighlight", kSystem | 13},
    {"clHighlightText", kSystem | 14},
    {"clBtnFace", kSystem | 15},
    {"clBtnShadow", kSystem | 16},
    {"clGrayText", kSystem | 17},
    {"clBtnText", kSystem | 18},
    {"clInactiveCaptionText", kSystem | 19},
    {"clBtnHighlight", kSystem | 20},
    {"cl3DDkShadow", kSystem | 21},
    {"cl3DLight", kSystem | 22},
    {"clInfoText", kSystem | 23},
    {"clInfoBk", kSystem | 24},
    {"clHotLight", kSystem | 26},
    {"clGradientActiveCaption", kSystem | 27},
    {"clGradientInactiveCaption", kSystem | 28},
    {"clMenuHighlight", kSystem | 29},
    {"clMenuBar", kSystem | 30},
}};

}  // namespace

std::optional<TColor> ColorFromIdent(std::string_view ident) {
  for (const auto& entry : kIdents)
    if (files::EqualsIgnoreCase(entry.Name, std::string(ident))) return entry.Value;
  return std::nullopt;
}

std::optional<std::string> IdentFromColor(TColor color) {
  // The whole value must match, so a colour with other high bits finds no name.
  for (const auto& entry : kIdents)
    if (entry.Value == color) return std::string(entry.Name);
  return std::nullopt;
}

}  // namespace bb
