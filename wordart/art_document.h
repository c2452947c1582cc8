#pragma once
// One SVG of the art with the words drawn into it: every <text> marked bb:word="<context>" (its
// catalogue context) and bb:place="x y width height" (where its ink must stay, in the
// picture's coordinates; a word stands under no transform but a translation), holding plain text
// only. The namespace bb is kArtWordsNamespace.
#include <libxml/tree.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace bb {

inline constexpr const char* kArtWordsNamespace = "urn:x-bangbang:art-words";

// No SVG of the art comes near this; a larger file is refused unread.
inline constexpr size_t kMaxArtSvgBytes = 4 << 20;

struct TArtBox {
  double X = 0, Y = 0, Width = 0, Height = 0;
  double Right() const { return X + Width; }
  double Bottom() const { return Y + Height; }
  // Whether inner lies inside, to a twentieth of a pixel (what the art's numbers are written to).
  bool Holds(const TArtBox& inner) const;
  bool operator==(const TArtBox&) const = default;
};

// The smallest box around both.
TArtBox Union(const TArtBox& a, const TArtBox& b);

struct TArtWord {
  std::string Context;
  std::string Text;  // as drawn now
  TArtBox Place;
  std::string Id;         // the element's id (one of its own is given to a word without)
  double DesignSize = 0;  // the font size the art gives it, in pixels
};

class TArtDocument {
 public:
  // Reads the SVG file; throws EArtWordsError naming it when it cannot be read, is no SVG or one
  // of its words is malformed. Its references to other SVGs are read beside drawnFrom (the file
  // itself unless named: a picture the build drew is drawn from the art's folder).
  explicit TArtDocument(const std::filesystem::path& file,
                        const std::filesystem::path& drawnFrom = {});
  ~TArtDocument();
  TArtDocument(const TArtDocument&) = delete;
  TArtDocument& operator=(const TArtDocument&) = delete;

  const std::filesystem::path& File() const { return file_; }
  const std::filesystem::path& DrawnFrom() const { return drawnFrom_; }
  // The picture's name: the file's name without ".svg".
  std::string Name() const { return file_.stem().string(); }

  const std::vector<TArtWord>& Words() const { return words_; }
  void SetText(size_t word, const std::string& text);
  void SetFace(size_t word, const std::string& family, bool bold);
  // The font size the word is drawn at (its own or inherited), in pixels.
  double FontSize(size_t word) const;
  void SetFontSize(size_t word, double pixels);
  // Whether the word is centred on its x (text-anchor middle, its own or inherited).
  bool Centred(size_t word) const;
  // Moves the word's x and y by (dx, dy).
  void Move(size_t word, double dx, double dy);

  // The document as SVG text, with the changes made.
  std::string Text() const;

 private:
  struct TFreeDoc {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
  };
  void Set(size_t word, const char* attribute, const std::string& value);
  // The attribute's value on the word or the nearest element around it that has it; "" none.
  std::string Inherited(size_t word, const char* attribute) const;
  [[noreturn]] void Fail(const std::string& what) const;

  std::filesystem::path file_;
  std::filesystem::path drawnFrom_;
  std::unique_ptr<xmlDoc, TFreeDoc> doc_;
  std::vector<TArtWord> words_;
  std::vector<xmlNode*> nodes_;  // owned by doc_
};

}  // namespace bb
