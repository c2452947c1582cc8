// The text renderer: fontconfig finds the face, SDL_ttf rasterises whole strings without
// antialiasing (the face's 12-pixel bitmaps are used where it has them). Works without any
// display: only SDL_ttf's surface helpers are used, never SDL video.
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
#include "platform/warnings.h"

namespace bb {
namespace {

constexpr FcChar32 kChineseProbe = 0x7830;  // '砰', the first character of the caption
constexpr const char* kPreferredFamily = "WenQuanYi Zen Hei Sharp";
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

bool HasChinese(const FcPattern* font) {
  FcCharSet* chars = nullptr;
  return FcPatternGetCharSet(font, FC_CHARSET, 0, &chars) == FcResultMatch && chars &&
         FcCharSetHasChar(chars, kChineseProbe);
}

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

class TTtfFontRenderer final : public TFontRenderer {
 public:
  explicit TTtfFontRenderer(TFontFace face) : face_(std::move(face)) {
    Font(12);  // fail now, not in the middle of a frame, when the face cannot be opened
  }

  const TTextBitmap& Render(int32_t pixelHeight, std::string_view utf8) override {
    pixelHeight = std::clamp<int32_t>(pixelHeight, 1, kMaxPixelHeight);
    TStringCache& cache = cache_[pixelHeight];
    if (auto hit = cache.find(utf8); hit != cache.end()) return hit->second;
    TTextBitmap bitmap = Rasterise(pixelHeight, std::string(utf8));
    ++rasterised_;
    return cache.emplace(std::string(utf8), std::move(bitmap)).first->second;
  }

  size_t RasterisedCount() const override { return rasterised_; }

 private:
  TTF_Font* Font(int32_t pixelHeight) {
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

  TTextBitmap Rasterise(int32_t pixelHeight, const std::string& text) {
    TTF_Font* font = Font(pixelHeight);
    TTextBitmap bitmap;
    bitmap.Height = TTF_FontHeight(font);
    const int32_t classicAscent = (pixelHeight * 5 + 3) / 6;
    bitmap.OffsetY = -std::max(0, TTF_FontAscent(font) - classicAscent);
    // SDL_ttf refuses empty text; an empty string is a cell of no width.
    if (text.empty() || text.front() == '\0') return bitmap;
    std::unique_ptr<SDL_Surface, SdlSurfaceDeleter> surface(
        TTF_RenderUTF8_Solid(font, text.c_str(), SDL_Color{255, 255, 255, 255}));
    if (!surface) return bitmap;  // nothing drawable (say, only zero-width characters)
    bitmap.Width = surface->w;
    bitmap.Height = surface->h;
    bitmap.Coverage.assign(size_t(surface->w) * size_t(surface->h), 0);
    // Solid rendering gives an 8-bit palette picture: index 0 is the background.
    const auto* pixels = static_cast<const uint8_t*>(surface->pixels);
    for (int32_t y = 0; y < surface->h; ++y) {
      const uint8_t* row = pixels + size_t(y) * size_t(surface->pitch);
      uint8_t* out = bitmap.Coverage.data() + size_t(y) * size_t(surface->w);
      for (int32_t x = 0; x < surface->w; ++x) out[x] = row[x] ? 255 : 0;
    }
    return bitmap;
  }

  TFontFace face_;
  TtfLibrary library_;  // before the fonts: closed after them
  std::unordered_map<int32_t, std::unique_ptr<TTF_Font, TtfFontDeleter>> fonts_;
  std::unordered_map<int32_t, TStringCache> cache_;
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

std::unique_ptr<TFontRenderer> CreateFontRenderer(const TFontFace& face) {
  return std::make_unique<TTtfFontRenderer>(face);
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
  return CreateFontRenderer(choice.Face);
}

}  // namespace bb
