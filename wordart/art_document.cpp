/*
 * Loads an SVG into a libxml2 tree and lets its marked words be read and edited there. The
 * constructor collects the marked elements into nodes_ in document order and checks each into an
 * entry of words_, so one index names the same word in both. Setters write to the tree, and Text()
 * dumps that tree with the edits made so far. SetText also updates words_, but sizes and positions
 * change only in the tree: FontSize reads it afresh, while DesignSize keeps the size found at
 * load.
 */
#include "wordart/art_document.h"

#include <libxml/parser.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "platform/files.h"
#include "wordart/errors.h"

namespace bb {
namespace {

constexpr const char* kSvgNamespace = "http://www.w3.org/2000/svg";

const char* Chars(const xmlChar* text) { return reinterpret_cast<const char*>(text); }
const xmlChar* XmlChars(const char* text) { return reinterpret_cast<const xmlChar*>(text); }

struct TFreeXml {
  void operator()(xmlChar* text) const { xmlFree(text); }
};
using TXmlText = std::unique_ptr<xmlChar, TFreeXml>;

// Compares the namespace itself, not the prefix, so the element matches whichever prefix the SVG
// uses; an element in no namespace does not match.
bool IsElement(const xmlNode* node, const char* name) {
  return node->type == XML_ELEMENT_NODE && node->ns && node->ns->href &&
         std::strcmp(Chars(node->ns->href), kSvgNamespace) == 0 &&
         std::strcmp(Chars(node->name), name) == 0;
}

// An attribute of our own namespace; empty when the element has none.
std::string WordsAttribute(const xmlNode* node, const char* name) {
  const TXmlText value(xmlGetNsProp(node, XmlChars(name), XmlChars(kArtWordsNamespace)));
  return value ? Chars(value.get()) : "";
}

std::string PlainAttribute(const xmlNode* node, const char* name) {
  const TXmlText value(xmlGetNoNsProp(node, XmlChars(name)));
  return value ? Chars(value.get()) : "";
}

// A length in pixels: a number, "px" after it allowed.
bool ParseNumber(std::string_view text, double& value) {
  if (text.ends_with("px")) text.remove_suffix(2);
  // The number must use up the whole text: "12px" gives 12, while "12pt", "10 20" and an empty
  // text are refused.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

bool ParseBox(const std::string& text, TArtBox& box) {
  double values[4];
  size_t at = 0;
  for (double& value : values) {
    while (at < text.size() && text[at] == ' ') ++at;
    // The last number runs to the end of the text. With fewer than four numbers a piece is empty
    // and ParseNumber refuses it; a fifth stops the final check from reaching the end.
    const size_t end = std::min(text.find(' ', at), text.size());
    if (!ParseNumber(std::string_view(text).substr(at, end - at), value)) return false;
    at = end;
  }
  while (at < text.size() && text[at] == ' ') ++at;
  box = {values[0], values[1], values[2], values[3]};
  return at == text.size() && box.Width > 0 && box.Height > 0;
}

// Rounds to hundredths and strips idle zeros: 12.50 becomes 12.5, and 100.00 becomes 100 because
// the dot stops the loop. -0.001 prints as -0.00 and ends as 0.
std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  std::string out = text;
  while (out.back() == '0') out.pop_back();
  if (out.back() == '.') out.pop_back();
  return out == "-0" ? "0" : out;
}

void Collect(xmlNode* node, std::vector<xmlNode*>& found) {
  for (xmlNode* child = node->children; child; child = child->next) {
    if (child->type != XML_ELEMENT_NODE) continue;
    // The search does not go inside a marked word, so no word nests in another; an unmarked text
    // is searched like other elements.
    if (IsElement(child, "text") &&
        xmlHasNsProp(child, XmlChars("word"), XmlChars(kArtWordsNamespace)))
      found.push_back(child);
    else
      Collect(child, found);
  }
}

}  // namespace

bool TArtBox::Holds(const TArtBox& inner) const {
  constexpr double kSlack = 0.05;
  return inner.X >= X - kSlack && inner.Y >= Y - kSlack && inner.Right() <= Right() + kSlack &&
         inner.Bottom() <= Bottom() + kSlack;
}

TArtBox Union(const TArtBox& a, const TArtBox& b) {
  const double left = std::min(a.X, b.X), top = std::min(a.Y, b.Y);
  return {left, top, std::max(a.Right(), b.Right()) - left, std::max(a.Bottom(), b.Bottom()) - top};
}

TArtDocument::TArtDocument(const std::filesystem::path& file,
                           const std::filesystem::path& drawnFrom)
    : file_(file), drawnFrom_(drawnFrom.empty() ? file : drawnFrom) {
  std::vector<uint8_t> bytes;
  try {
    bytes = files::ReadAll(file, kMaxArtSvgBytes);
  } catch (const std::exception& error) {
    throw EArtWordsError(error.what());
  }
  // No network, no entities replaced: the file says only what it holds.
  doc_.reset(xmlReadMemory(reinterpret_cast<const char*>(bytes.data()), int(bytes.size()),
                           file.string().c_str(), "UTF-8",
                           XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
  if (!doc_) Fail("is not well-formed XML");
  xmlNode* root = xmlDocGetRootElement(doc_.get());
  if (!root || !IsElement(root, "svg")) Fail("is not an SVG picture");
  Collect(root, nodes_);
  for (size_t i = 0; i < nodes_.size(); ++i) {
    xmlNode* node = nodes_[i];
    TArtWord word;
    word.Context = WordsAttribute(node, "word");
    if (word.Context.empty()) Fail("has a word without its context (bb:word)");
    if (!ParseBox(WordsAttribute(node, "place"), word.Place))
      Fail("word " + word.Context + " has no place (bb:place=\"x y width height\")");
    // Comments, CDATA sections, child elements and unreplaced entity references are refused too.
    // SetText can therefore replace the whole content without dropping any markup.
    for (const xmlNode* child = node->children; child; child = child->next)
      if (child->type != XML_TEXT_NODE) Fail("word " + word.Context + " holds more than text");
    const TXmlText text(xmlNodeGetContent(node));
    word.Text = text ? Chars(text.get()) : "";
    if (word.Text.empty()) Fail("word " + word.Context + " is empty");
    word.Id = PlainAttribute(node, "id");
    if (word.Id.empty()) {
      // The id goes into the tree as well, since TSvgPicture::InkOf finds a word in the dumped SVG
      // by its id.
      word.Id = "bb-word-" + std::to_string(i);
      xmlSetProp(node, XmlChars("id"), XmlChars(word.Id.c_str()));
    }
    words_.push_back(std::move(word));
  }
  // A separate pass after the loop, because FontSize takes the word's context from words_ when it
  // fails.
  for (size_t i = 0; i < words_.size(); ++i) words_[i].DesignSize = FontSize(i);
}

TArtDocument::~TArtDocument() = default;

void TArtDocument::Fail(const std::string& what) const {
  throw EArtWordsError(files::FullPath(file_) + " " + what);
}

void TArtDocument::Set(size_t word, const char* attribute, const std::string& value) {
  xmlSetProp(nodes_.at(word), XmlChars(attribute), XmlChars(value.c_str()));
}

void TArtDocument::SetText(size_t word, const std::string& text) {
  xmlNode* node = nodes_.at(word);
  // xmlNodeSetContent would read its argument as escaped XML, so it only clears the element here.
  // xmlNewText takes raw text: "A & B" is stored as it stands and escaped when dumped.
  xmlNodeSetContent(node, nullptr);
  xmlAddChild(node, xmlNewText(XmlChars(text.c_str())));
  words_[word].Text = text;
}

void TArtDocument::SetFace(size_t word, const std::string& family, bool bold) {
  Set(word, "font-family", family);
  Set(word, "font-weight", bold ? "bold" : "normal");
}

// Climbs from the word to the root and stops at the document node, which is no element. An empty
// attribute counts as absent, so the search goes on past it.
std::string TArtDocument::Inherited(size_t word, const char* attribute) const {
  for (const xmlNode* node = nodes_.at(word); node && node->type == XML_ELEMENT_NODE;
       node = node->parent) {
    std::string value = PlainAttribute(node, attribute);
    if (!value.empty()) return value;
  }
  return "";
}

double TArtDocument::FontSize(size_t word) const {
  double pixels = 0;
  if (!ParseNumber(Inherited(word, "font-size"), pixels) || pixels <= 0)
    Fail("word " + words_[word].Context + " has no font size in pixels");
  return pixels;
}

bool TArtDocument::Centred(size_t word) const { return Inherited(word, "text-anchor") == "middle"; }

void TArtDocument::SetFontSize(size_t word, double pixels) {
  Set(word, "font-size", Number(pixels));
}

void TArtDocument::Move(size_t word, double dx, double dy) {
  // A missing x or y counts as 0, the SVG default. With x="100" and dx -2.5 the word gets
  // x="97.5"; a list such as "10 20" fails.
  for (const auto& [attribute, by] : {std::pair{"x", dx}, std::pair{"y", dy}}) {
    double value = 0;
    const std::string now = PlainAttribute(nodes_.at(word), attribute);
    if (!now.empty() && !ParseNumber(now, value))
      Fail("word " + words_[word].Context + " has an " + attribute + " that is not one number");
    Set(word, attribute, Number(value + by));
  }
}

std::string TArtDocument::Text() const {
  xmlChar* memory = nullptr;
  int size = 0;
  xmlDocDumpMemoryEnc(doc_.get(), &memory, &size, "UTF-8");
  // Frees libxml2's buffer on the throw and on the return, after the string has copied it.
  const TXmlText owned(memory);
  if (!memory) Fail("cannot be written out");
  return std::string(Chars(memory), size_t(size));
}

}  // namespace bb
