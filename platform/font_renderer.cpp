// The text renderer: fontconfig finds the faces, SDL_ttf rasterises whole strings without
// antialiasing (the face's 12-pixel bitmaps are used where it has them); with the Latin face on,
// a string is cut into runs of the characters each face has and the runs share one baseline.
// Works without any display: only SDL_ttf's surface helpers are used, never SDL video.
#include <SDL2/SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/errors.h"
#include "platform/font_face.h"
#include "platform/utf8.h"
#include "platform/warnings.h"

namespace bb {
namespace {

constexpr FcChar32 kChineseProbe = 0x7830;  // '砰', the first character of the caption
constexpr FcChar32 kLatinProbe = 'g';
constexpr const char* kPreferredFamily = "WenQuanYi Zen Hei Sharp";
constexpr const char* kPreferredLatinFamily = "DejaVu Sans";
constexpr const char* kNoFontMessage =
    "No font with Chinese characters found (install fonts-wqy-zenhei)";
// Beyond this a size is a mistake, not a font: keep bitmaps sane.
constexpr int32_t kMaxPixelHeight = 256;

struct FcPatternDeleter {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
struct FcFontSetDeleter {
  void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};
struct FcConfigDeleter {
  void operator()(FcConfig* c) const { FcConfigDestroy(c); }
};
using FcPatternPtr = std::unique_ptr<FcPattern, FcPatternDeleter>;
using FcFontSetPtr = std::unique_ptr<FcFontSet, FcFontSetDeleter>;
using FcConfigPtr = std::unique_ptr<FcConfig, FcConfigDeleter>;

bool HasChar(const FcPattern* font, FcChar32 probe) {
  FcCharSet* chars = nullptr;
  return FcPatternGetCharSet(font, FC_CHARSET, 0, &chars) == FcResultMatch && chars &&
         FcCharSetHasChar(chars, probe);
}

bool HasChinese(const FcPattern* font) { return HasChar(font, kChineseProbe); }

std::optional<TFontFace> FaceOf(const FcPattern* font) {
  FcChar8* file = nullptr;
  if (!HasChinese(font) || FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || !file)
    return std::nullopt;
  int index = 0;
  if (FcPatternGetInteger(font, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
  return TFontFace{reinterpret_cast<const char*>(file), index};
}

FcConfigPtr FolderConfig(const std::filesystem::path& dir) {
  FcConfigPtr config(FcConfigCreate());
  if (!config) throw EFontError(kNoFontMessage);
  FcConfigAppFontAddDir(config.get(), reinterpret_cast<const FcChar8*>(dir.c_str()));
  return config;
}

// Owns one SDL_ttf initialisation; SDL_ttf counts them, so renderers may come and go.
class TtfLibrary {
 public:
  TtfLibrary() {
    if (TTF_Init() != 0)
      throw EFontError(std::string("Cannot start the font library: ") + TTF_GetError());
  }
  ~TtfLibrary() { TTF_Quit(); }
  TtfLibrary(const TtfLibrary&) = delete;
  TtfLibrary& operator=(const TtfLibrary&) = delete;
};

struct TtfFontDeleter {
  void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
};
struct SdlSurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};

// Strings are looked up by view so that a cache hit allocates nothing.
struct StringHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using TStringCache = std::unordered_map<std::string, TTextBitmap, StringHash, std::equal_to<>>;

// One face opened at the sizes asked for.
class TFaceSizes {
 public:
  explicit TFaceSizes(TFontFace face) : face_(std::move(face)) {}

  TTF_Font* At(int32_t pixelHeight) {
    auto& slot = fonts_[pixelHeight];
    if (!slot) {
      slot.reset(TTF_OpenFontIndex(face_.File.c_str(), pixelHeight, face_.Index));
      if (!slot)
        throw EFontError("Cannot open font \"" + face_.File + "\" (face " +
                         std::to_string(face_.Index) + "): " + TTF_GetError());
      TTF_SetFontHinting(slot.get(), TTF_HINTING_MONO);
    }
    return slot.get();
  }

 private:
  TFontFace face_;
  std::unordered_map<int32_t, std::unique_ptr<TTF_Font, TtfFontDeleter>> fonts_;
};

// A run of text in one face, rendered: one byte per pixel, 0 or 255.
struct TRun {
  int32_t Width = 0, Height = 0;
  std::vector<uint8_t> Coverage;
};

TRun RenderRun(TTF_Font* font, const std::string& text) {
  TRun run;
  // SDL_ttf refuses empty text.
  if (text.empty() || text.front() == '\0') return run;
  std::unique_ptr<SDL_Surface, SdlSurfaceDeleter> surface(
      TTF_RenderUTF8_Solid(font, text.c_str(), SDL_Color{255, 255, 255, 255}));
  if (!surface) return run;  // nothing drawable (say, only zero-width characters)
  run.Width = surface->w;
  run.Height = surface->h;
  run.Coverage.assign(size_t(surface->w) * size_t(surface->h), 0);
  // Solid rendering gives an 8-bit palette picture: index 0 is the background.
  const auto* pixels = static_cast<const uint8_t*>(surface->pixels);
  for (int32_t y = 0; y < surface->h; ++y) {
    const uint8_t* row = pixels + size_t(y) * size_t(surface->pitch);
    uint8_t* out = run.Coverage.data() + size_t(y) * size_t(surface->w);
    for (int32_t x = 0; x < surface->w; ++x) out[x] = row[x] ? 255 : 0;
  }
  return run;
}

class TTtfFontRenderer final : public TFontRenderer {
 public:
  TTtfFontRenderer(TFontFace face, const std::optional<TFontFace>& latin)
      : chinese_(std::move(face)) {
    chinese_.At(12);  // fail now, not in the middle of a frame, when a face cannot be opened
    if (latin) {
      latin_.emplace(*latin);
      latin_->At(12);
    }
  }

  const TTextBitmap& Render(int32_t pixelHeight, std::string_view utf8) override {
    pixelHeight = std::clamp<int32_t>(pixelHeight, 1, kMaxPixelHeight);
    TStringCache& cache = (latinOn_ ? latinCache_ : cache_)[pixelHeight];
    if (auto hit = cache.find(utf8); hit != cache.end()) return hit->second;
    TTextBitmap bitmap = latinOn_ ? RasteriseMixed(pixelHeight, std::string(utf8))
                                  : Rasterise(pixelHeight, std::string(utf8));
    ++rasterised_;
    return cache.emplace(std::string(utf8), std::move(bitmap)).first->second;
  }

  size_t RasterisedCount() const override { return rasterised_; }
  void UseLatinFace(bool on) override { latinOn_ = on && latin_.has_value(); }
  bool HasLatinFace() const override { return latin_.has_value(); }

 private:
  // The cell every string of the size shares: the Chinese face's height, and its roomy ascent
  // lifted so that the baseline sits where a classic 12-pixel system font puts it (5/6 of the
  // character height below the top).
  TTextBitmap EmptyCell(int32_t pixelHeight) {
    TTF_Font* font = chinese_.At(pixelHeight);
    TTextBitmap bitmap;
    bitmap.Height = TTF_FontHeight(font);
    const int32_t classicAscent = (pixelHeight * 5 + 3) / 6;
    bitmap.OffsetY = -std::max(0, TTF_FontAscent(font) - classicAscent);
    return bitmap;
  }

  TTextBitmap Rasterise(int32_t pixelHeight, const std::string& text) {
    TTextBitmap bitmap = EmptyCell(pixelHeight);
    TRun run = RenderRun(chinese_.At(pixelHeight), text);
    if (run.Width == 0) return bitmap;
    bitmap.Width = run.Width;
    bitmap.Height = run.Height;
    bitmap.Coverage = std::move(run.Coverage);
    return bitmap;
  }

  // The characters the Latin face has from it, the others from the Chinese face, each run's
  // baseline on the Chinese face's; the cell is the Chinese face's, so lines keep their height.
  TTextBitmap RasteriseMixed(int32_t pixelHeight, const std::string& text) {
    TTextBitmap bitmap = EmptyCell(pixelHeight);
    TTF_Font* chinese = chinese_.At(pixelHeight);
    TTF_Font* latin = latin_->At(pixelHeight);
    struct TPlaced {
      TRun Run;
      int32_t Top;  // of the run's first row in the cell
    };
    std::vector<TPlaced> runs;
    const auto flush = [&](std::string& piece, TTF_Font* font) {
      if (piece.empty()) return;
      runs.push_back({RenderRun(font, piece), TTF_FontAscent(chinese) - TTF_FontAscent(font)});
      piece.clear();
    };
    std::string piece;
    TTF_Font* pieceFont = latin;
    for (size_t i = 0; i < text.size();) {
      const size_t length = utf8::SequenceLength(text, i);
      if (length == 0) {  // a broken byte: the Chinese face shows what it makes of it
        flush(piece, pieceFont);
        pieceFont = chinese;
        piece += text[i++];
        continue;
      }
      const uint32_t cp = utf8::Decode(text, i, length);
      TTF_Font* font = TTF_GlyphIsProvided32(latin, cp) ? latin : chinese;
      if (font != pieceFont) flush(piece, pieceFont);
      pieceFont = font;
      piece.append(text, i, length);
      i += length;
    }
    flush(piece, pieceFont);
    int32_t width = 0;
    for (const TPlaced& placed : runs) width += placed.Run.Width;
    if (width == 0) return bitmap;
    bitmap.Width = width;
    bitmap.Coverage.assign(size_t(width) * size_t(bitmap.Height), 0);
    int32_t left = 0;
    for (const TPlaced& placed : runs) {
      for (int32_t y = 0; y < placed.Run.Height; ++y) {
        const int32_t row = placed.Top + y;
        if (row < 0 || row >= bitmap.Height) continue;  // beyond the cell: the line's neighbours
        std::copy_n(placed.Run.Coverage.data() + size_t(y) * size_t(placed.Run.Width),
                    placed.Run.Width,
                    bitmap.Coverage.data() + size_t(row) * size_t(width) + size_t(left));
      }
      left += placed.Run.Width;
    }
    return bitmap;
  }

  TtfLibrary library_;  // before the fonts: closed after them
  TFaceSizes chinese_;
  std::optional<TFaceSizes> latin_;
  bool latinOn_ = false;
  std::unordered_map<int32_t, TStringCache> cache_;
  std::unordered_map<int32_t, TStringCache> latinCache_;
  size_t rasterised_ = 0;
};

}  // namespace

namespace {

// The fontconfig pattern of the face we want, in the given configuration (null: the system's).
FcPatternPtr PreferredPattern(FcConfig* config) {
  FcPatternPtr pattern(FcPatternCreate());
  if (!pattern) throw EFontError(kNoFontMessage);
  FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(kPreferredFamily));
  FcPatternAddString(pattern.get(), FC_LANG, reinterpret_cast<const FcChar8*>("zh-cn"));
  FcConfigSubstitute(config, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  return pattern;
}

// The first face of the search's candidates (best first) that `accept` takes.
template <class Accept>
std::optional<TFontFace> FirstFace(const std::optional<std::filesystem::path>& fontDir,
                                   Accept accept) {
  if (!FcInit()) throw EFontError(kNoFontMessage);
  FcConfigPtr own = fontDir ? FolderConfig(*fontDir) : nullptr;
  FcConfig* config = own.get();  // null: the system's configuration
  FcPatternPtr pattern = PreferredPattern(config);
  FcResult result = FcResultNoMatch;
  if (FcPatternPtr match(FcFontMatch(config, pattern.get(), &result)); match)
    if (auto face = accept(match.get())) return face;
  // The best match may be a Latin face when the preferred family is missing: look further.
  if (FcFontSetPtr sorted(FcFontSort(config, pattern.get(), FcFalse, nullptr, &result)); sorted)
    for (int i = 0; i < sorted->nfont; ++i)
      if (auto face = accept(sorted->fonts[i])) return face;
  return std::nullopt;
}

std::optional<TFontFace> AnyFaceOf(const FcPattern* font) {
  FcChar8* file = nullptr;
  if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || !file) return std::nullopt;
  int index = 0;
  if (FcPatternGetInteger(font, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
  return TFontFace{reinterpret_cast<const char*>(file), index};
}

}  // namespace

TFontFace FindChineseFace(const std::optional<std::filesystem::path>& fontDir) {
  if (auto face = FirstFace(fontDir, FaceOf)) return *face;
  throw EFontError(kNoFontMessage);
}

TTextFaceChoice ChooseTextFace(const std::optional<std::filesystem::path>& fontDir) {
  if (auto face = FirstFace(fontDir, FaceOf)) return {*face, true};
  if (auto face = FirstFace(fontDir, AnyFaceOf)) return {*face, false};
  throw EFontError(kNoFontMessage);
}

std::optional<TFontFace> FindLatinFace(const std::optional<std::filesystem::path>& fontDir) {
  if (!FcInit()) return std::nullopt;
  FcConfigPtr own = fontDir ? FolderConfig(*fontDir) : nullptr;
  FcPatternPtr pattern(FcPatternCreate());
  if (!pattern) return std::nullopt;
  FcPatternAddString(pattern.get(), FC_FAMILY,
                     reinterpret_cast<const FcChar8*>(kPreferredLatinFamily));
  FcPatternAddString(pattern.get(), FC_LANG, reinterpret_cast<const FcChar8*>("en"));
  FcPatternAddInteger(pattern.get(), FC_WEIGHT, FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern.get(), FC_SLANT, FC_SLANT_ROMAN);
  FcConfigSubstitute(own.get(), pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  FcPatternPtr match(FcFontMatch(own.get(), pattern.get(), &result));
  // A Chinese face's Latin letters are what the game draws without a Latin face anyway.
  if (!match || !HasChar(match.get(), kLatinProbe) || HasChinese(match.get())) return std::nullopt;
  return AnyFaceOf(match.get());
}

std::unique_ptr<TFontRenderer> CreateFontRenderer(const TFontFace& face,
                                                  const std::optional<TFontFace>& latin) {
  return std::make_unique<TTtfFontRenderer>(face, latin);
}

std::unique_ptr<TFontRenderer> TFontRenderer::CreateDefault() {
  const TTextFaceChoice choice = ChooseTextFace();
  if (!choice.Chinese) {
    // Once a run, however many renderers it makes.
    static std::once_flag warned;
    std::call_once(warned, [&] {
      Warn(TWarnTag::General,
           "no font with Chinese characters found, Chinese text will not show; using \"" +
               choice.Face.File + "\" (install fonts-wqy-zenhei)");
    });
  }
  std::optional<TFontFace> latin = FindLatinFace();
  if (!latin) {
    static std::once_flag warned;
    std::call_once(warned, [] {
      Warn(TWarnTag::General,
           "no Latin font found, Latin text is drawn with the Chinese font's letters (install "
           "fonts-dejavu-core)");
    });
  }
  return CreateFontRenderer(choice.Face, latin);
}

}  // namespace bb
