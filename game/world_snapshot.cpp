/*
 * Flattens the match's world into 64-bit words, builds it again from them and hashes it. One
 * TField specialisation per kind of field descriptor says how to put, load and sum that field, so
 * saving, restoring and checksumming walk the same words in the same order. TCodes stands between
 * pointers and words: a save turns sprite references into codes, a restore turns the codes into
 * the newly made sprites. What lies outside the sprites' fields goes through RecordRest and
 * SumRest, which the stored and the live checksum share so that their results agree. Codes must be
 * taken from the engine before anything is recorded with them.
 */
#include "game/world_snapshot.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <type_traits>
#include <utility>

#include "game/sprite_kinds.h"

namespace bb {
namespace {

// The match's own sprites and the others, by code; each sprite carries its code in WalkMark
// for the length of a walk.
class TCodes {
 public:
  // Codes the engine's children in creation order.
  void Take(TSpriteEngine& engine) {
    own_.clear();
    foreign_.clear();
    const int32_t n = engine.ChildCount();
    for (int32_t i = 0; i < n; ++i) {
      TSprite* sprite = engine.ChildAt(i);
      if (IsMatchSprite(*sprite)) {
        sprite->WalkMark = int32_t(own_.size());
        own_.push_back(sprite);
      } else {
        // Foreign codes start at -2 because -1 means no sprite. With children cursor, tile, bomb,
        // button the marks are -2, 0, 1, -3, and -2 - code gives the index back: -2 - (-3) = 1.
        sprite->WalkMark = -2 - int32_t(foreign_.size());
        foreign_.push_back(sprite);
      }
    }
  }
  // Codes sprites already made, in the order given.
  void Set(std::vector<TSprite*> own, std::vector<TSprite*> foreign) {
    // WalkMark is not written here, so these lists serve At only; Of relies on the marks that Take
    // leaves.
    own_ = std::move(own);
    foreign_ = std::move(foreign);
  }
  // -1 for none; a sprite outside the tree cannot be recorded.
  int32_t Of(const TSprite* sprite) const {
    if (sprite == nullptr) return -1;
    const int32_t code = sprite->WalkMark;
    // The mark alone proves nothing, since it may be left from an earlier walk. It counts only if
    // the table holds this very sprite at that place; a mark of -1 fits neither range and ends in
    // the throw.
    if (code >= 0 && size_t(code) < own_.size() && own_[size_t(code)] == sprite) return code;
    if (code <= -2 && size_t(-2 - code) < foreign_.size() && foreign_[size_t(-2 - code)] == sprite)
      return code;
    throw ESnapshotError("A reference to a sprite that is not in the match");
  }
  // The code is not range-checked: it must come from a record made with the same numbering.
  TSprite* At(int32_t code) const {
    if (code == -1) return nullptr;
    return code < 0 ? foreign_[size_t(-2 - code)] : own_[size_t(code)];
  }
  const std::vector<TSprite*>& Own() const { return own_; }
  const std::vector<TSprite*>& Foreign() const { return foreign_; }

 private:
  std::vector<TSprite*> own_, foreign_;
};

// FNV-1a over the bytes of each value.
class THash {
 public:
  template <class T>
  THash& Add(const T& value) {
    // Structs are refused because their padding bytes would enter the sum. The width of the type
    // counts too: a uint8_t 1 hashes one byte, an int32_t 1 hashes four, so both checksums must
    // add a value as the same type.
    static_assert(std::is_arithmetic_v<T> || std::is_enum_v<T>);
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    for (unsigned char b : bytes) hash_ = (hash_ ^ b) * 0x100000001b3ull;
    return *this;
  }
  THash& Add(const std::string& text) {
    // The length goes first so that neighbouring texts cannot run together: "ab", "c" and "a",
    // "bc" sum differently.
    Add(text.size());
    for (char c : text) Add(c);
    return *this;
  }
  THash& AddImage(const TPictureCollectionItem* image) {
    return image ? Add(image->Name()) : Add(int32_t(-1));
  }
  uint64_t Value() const { return hash_; }

 private:
  uint64_t hash_ = 0xcbf29ce484222325ull;
};

// --- Fields as words ---

template <class T>
uint64_t ToWord(T value) {
  // A float widens to double without loss, and integers are sign-extended, so an int32_t -1
  // becomes a word of all ones and narrows back to -1. Pointers are kept as raw addresses, which
  // mean something only within this process.
  if constexpr (std::is_floating_point_v<T>)
    return std::bit_cast<uint64_t>(double(value));
  else if constexpr (std::is_pointer_v<T>)
    return uint64_t(reinterpret_cast<uintptr_t>(value));
  else
    return uint64_t(int64_t(value));
}

// T must be the type the word was made from: the word carries no type, and a double's bits read as
// an integer would give nonsense.
template <class T>
T FromWord(uint64_t word) {
  if constexpr (std::is_floating_point_v<T>)
    return T(std::bit_cast<double>(word));
  else if constexpr (std::is_pointer_v<T>)
    return reinterpret_cast<T>(uintptr_t(word));
  else if constexpr (std::is_same_v<T, bool>)
    return word != 0;
  else
    return T(int64_t(word));
}

template <class>
struct TMember;
// Takes the field's type T out of a pointer to member, whichever base class C declares the member.
template <class C, class T>
struct TMember<T C::*> {
  using Type = T;
};
template <auto M>
using TMemberType = typename TMember<decltype(M)>::Type;

// Words read back in order, with what a restore needs to resolve them.
struct TReader {
  // There is no end check: the reader stays in step only because each field takes exactly as many
  // words as its Put wrote.
  const uint64_t* Next = nullptr;
  // Null when only summing, so a Sum must never resolve a code; it hashes the code itself.
  const TCodes* Codes = nullptr;
  uint64_t Take() { return *Next++; }
};

// What each kind of field descriptor does: Put its words, Load them into a sprite, Sum them.
template <class D>
struct TField;

// Put, Load and Sum of one descriptor must agree on the number of words, or each later field reads
// its neighbour's. Out is a template parameter so that Put can write to the snapshot's vector or
// to a single scratch word.
template <auto M>
struct TField<fields::Value<M>> {
  using T = TMemberType<M>;
  template <class S, class Out>
  static void Put(S& s, const TCodes&, Out& out) {
    out.push_back(ToWord(s.*M));
  }
  template <class S>
  static void Load(S& s, TReader& in) {
    s.*M = FromWord<T>(in.Take());
  }
  static void Sum(TReader& in, THash& h) { h.Add(FromWord<T>(in.Take())); }
};

template <auto M>
struct TField<fields::Kept<M>> : TField<fields::Value<M>> {
  // The word is left out of the sum but still taken, or the next field would read it.
  static void Sum(TReader& in, THash&) { in.Take(); }
};

template <auto M>
struct TField<fields::Image<M>> : TField<fields::Value<M>> {
  // The word holds the image's address, good for restoring here but different in another process,
  // so the name is summed instead.
  static void Sum(TReader& in, THash& h) {
    h.AddImage(FromWord<const TPictureCollectionItem*>(in.Take()));
  }
};

template <auto M>
struct TField<fields::Ref<M>> {
  using T = TMemberType<M>;
  template <class S, class Out>
  static void Put(S& s, const TCodes& codes, Out& out) {
    out.push_back(ToWord(codes.Of(s.*M)));
  }
  template <class S>
  static void Load(S& s, TReader& in) {
    // Works for references forward as well as back, because Restore makes the whole set of blank
    // sprites before it loads the first field. The cast is unchecked: the code leads to a sprite
    // of the class recorded for that place.
    s.*M = static_cast<T>(in.Codes->At(FromWord<int32_t>(in.Take())));
  }
  static void Sum(TReader& in, THash& h) { h.Add(FromWord<int32_t>(in.Take())); }
};

template <auto M>
struct TField<fields::KeptRef<M>> : TField<fields::Ref<M>> {
  static void Sum(TReader& in, THash&) { in.Take(); }
};

template <auto M>
struct TField<fields::Refs<M>> {
  using T = typename TMemberType<M>::value_type;
  template <class S, class Out>
  static void Put(S& s, const TCodes& codes, Out& out) {
    // The count comes first, then one code per entry: a list of three sprites takes four words.
    out.push_back(ToWord((s.*M).size()));
    for (const auto* sprite : s.*M) out.push_back(ToWord(codes.Of(sprite)));
  }
  template <class S>
  static void Load(S& s, TReader& in) {
    auto& list = s.*M;
    list.resize(FromWord<size_t>(in.Take()));
    for (auto& sprite : list) sprite = static_cast<T>(in.Codes->At(FromWord<int32_t>(in.Take())));
  }
  static void Sum(TReader& in, THash& h) {
    const size_t n = FromWord<size_t>(in.Take());
    // Summing the count keeps the end of one list from passing for the start of what follows.
    h.Add(n);
    for (size_t i = 0; i < n; ++i) h.Add(FromWord<int32_t>(in.Take()));
  }
};

template <auto M>
struct TField<fields::Command<M>> {
  template <class S, class Out>
  static void Put(S& s, const TCodes&, Out& out) {
    out.push_back(ToWord((s.*M).Bits()));
  }
  template <class S>
  static void Load(S& s, TReader& in) {
    s.*M = TPlayerCommand::FromBits(FromWord<uint8_t>(in.Take()));
  }
  static void Sum(TReader& in, THash& h) { h.Add(FromWord<uint8_t>(in.Take())); }
};

template <>
struct TField<fields::Depth> {
  template <class S, class Out>
  static void Put(S& s, const TCodes&, Out& out) {
    out.push_back(ToWord(s.Z()));
  }
  template <class S>
  static void Load(S& s, TReader& in) {
    // Restore sets the draw order only after the fields are loaded, so the recorded order has the
    // last word over any effect of the depth on it.
    s.SetZ(FromWord<int32_t>(in.Take()));
  }
  static void Sum(TReader& in, THash& h) { h.Add(FromWord<int32_t>(in.Take())); }
};

template <>
struct TField<fields::Dead> {
  template <class S, class Out>
  static void Put(S& s, const TCodes&, Out& out) {
    out.push_back(ToWord(s.IsDead()));
  }
  // Killed once the orders are back (Restore): a killed sprite still has its places in them.
  template <class S>
  static void Load(S&, TReader& in) {
    // Taken only to keep the reader in step; Restore has already looked at this word through
    // DeadWord.
    in.Take();
  }
  static void Sum(TReader& in, THash& h) { h.Add(FromWord<bool>(in.Take())); }
};

template <>
struct TField<fields::NoRef> {
  template <class S, class Out>
  static void Put(S&, const TCodes&, Out& out) {
    // The same word, summed as the same type, as a Ref that points to nothing.
    out.push_back(ToWord(int32_t(-1)));
  }
  template <class S>
  static void Load(S&, TReader& in) {
    in.Take();
  }
  static void Sum(TReader& in, THash& h) { h.Add(FromWord<int32_t>(in.Take())); }
};

template <class... D, class F>
void EachField(fields::List<D...>, F&& f) {
  (f.template operator()<D>(), ...);
}

// Every field of a sprite of class T: the image sprite's, then its class's own.
template <class T, class F>
void EachFieldOf(F&& f) {
  // The image fields must come first: that puts the dead flag at the same offset for each class.
  EachField(fields::ImageFields{}, f);
  EachField(typename T::Fields{}, f);
}

// Where the dead flag sits among an image sprite's words.
size_t DeadWord() {
  // Counts descriptors, which equals counting words only while the image fields take one word
  // each. X, Y, Width, Height, Depth, Visible, Collides and Moves come before Dead, so the result
  // is 8; a Refs field ahead of it would break this.
  size_t index = 0, found = 0;
  EachField(fields::ImageFields{}, [&]<class D>() {
    if constexpr (std::is_same_v<D, fields::Dead>) found = index;
    ++index;
  });
  return found;
}

template <class>
constexpr bool kIsList = false;
template <auto M>
constexpr bool kIsList<fields::Refs<M>> = true;

// Where a field of one word puts it.
struct TOneWord {
  uint64_t Word = 0;
  // Overwrites instead of appending, so it suits only fields that put a single word; lists are
  // told apart by kIsList.
  void push_back(uint64_t word) { Word = word; }
};

// A sprite's fields summed as they are, without keeping them: a field's words go through a
// word of scratch (a list's through a few).
class TLiveSum {
 public:
  explicit TLiveSum(THash& hash) : hash_(hash) {}
  template <class T>
  void Sprite(T& sprite, const TCodes& codes) {
    // Runs the same Put and Sum as a snapshot does, only with scratch in between, so the live sum
    // cannot drift from the stored one.
    EachFieldOf<T>([&]<class D>() {
      if constexpr (kIsList<D>) {
        words_.clear();
        TField<D>::Put(sprite, codes, words_);
        TReader in{words_.data(), &codes};
        TField<D>::Sum(in, hash_);
      } else {
        TOneWord one;
        TField<D>::Put(sprite, codes, one);
        TReader in{&one.Word, &codes};
        TField<D>::Sum(in, hash_);
      }
    });
  }

 private:
  THash& hash_;
  std::vector<uint64_t> words_;
};

// The sprites' sum comes in as a callback because that is the one part where the stored and the
// live checksum differ; its place in the sequence is fixed here. The auto parameter takes the
// snapshot's private TRest without naming it.
void SumRest(THash& h, size_t foreignCount, const auto& rest, const auto& sumSprites) {
  // Only how many: the play screen's own sprites follow the mouse, not the match.
  h.Add(foreignCount);
  sumSprites();
  // The screen's sprites do count here, by their codes: moving the cursor from before a tile to
  // after it changes -2, 0 into 0, -2 and so the sum.
  for (int32_t code : rest.ChildOrder) h.Add(code);
  for (int32_t code : rest.DrawOrder) h.Add(code);
  // Not the paint count: drawing or not is the same match.
  h.Add(rest.HitCount).Add(rest.HitSprite).Add(rest.HitDone);
  h.Add(rest.HitRect.Left).Add(rest.HitRect.Top).Add(rest.HitRect.Right).Add(rest.HitRect.Bottom);
  // Cell by cell and member by member, since THash takes no structs.
  for (const auto& column : rest.Map)
    for (const TMapCell& cell : column)
      h.Add(cell.Ground)
          .Add(cell.Obstacle)
          .Add(cell.Pushable)
          .Add(cell.Breakable)
          .Add(cell.Reserved);
  for (const TPoint& start : rest.StartPos) h.Add(start.X).Add(start.Y);
  for (const auto& t : rest.LevelSprites) h.Add(t.Tag).Add(t.Sprite);
  for (const auto& t : rest.PlayerList) h.Add(t.Tag).Add(t.Sprite);
  for (int32_t player : rest.Players) h.Add(player);
  h.Add(rest.GameState);
}

}  // namespace

// Records what TRest holds of hub's world, its sprites coded.
template <class Rest>
static void RecordRest(TGameHub& hub, const TCodes& codes, Rest& rest) {
  // The codes must have just been taken from this same engine, because the child order below reads
  // the marks without checking them.
  TSpriteEngine& engine = hub.Engine();
  const int32_t n = engine.ChildCount();
  rest.ChildOrder.resize(size_t(n));
  rest.DrawOrder.resize(size_t(n));
  for (int32_t i = 0; i < n; ++i) {
    rest.ChildOrder[size_t(i)] = engine.ChildAt(i)->WalkMark;
    // Goes through Of rather than the bare mark, so a drawn sprite that is not among the children
    // throws instead of being recorded wrongly.
    rest.DrawOrder[size_t(i)] = codes.Of(engine.DrawAt(i));
  }
  rest.HitCount = engine.HitCount, rest.PaintCount = engine.PaintCount;
  rest.HitDone = engine.HitDone, rest.HitRect = engine.HitRect;
  // The hit walk's last sprite may be gone since: only a live one is kept.
  rest.HitSprite = -1;
  // The hit sprite's address is only compared, never followed, as it may already be freed. With
  // none set the loop does not start and the code stays -1.
  for (int32_t i = 0; i < n && engine.HitSprite; ++i)
    if (engine.ChildAt(i) == engine.HitSprite) rest.HitSprite = engine.ChildAt(i)->WalkMark;
  rest.Map = hub.FMap;
  rest.StartPos = hub.FStartPos;
  const auto record = [&](const TSpriteList& list, auto& out) {
    out.resize(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
      out[i].Tag = list[i].Tag;
      out[i].Sprite = codes.Of(list[i].Sprite);
    }
  };
  record(hub.FLevelSprites, rest.LevelSprites);
  record(hub.FPlayerList, rest.PlayerList);
  rest.Players.resize(hub.FPlayers.size());
  for (size_t i = 0; i < rest.Players.size(); ++i) rest.Players[i] = codes.Of(hub.FPlayers[i]);
  rest.GameState = hub.FMatchPhase;
}

void TWorldSnapshot::Save(TGameHub& hub) {
  // Kept between calls so that the tables' memory is reused; Take refills them from the start.
  static thread_local TCodes codes;
  codes.Take(hub.Engine());
  foreign_ = codes.Foreign();
  kinds_.clear();
  words_.clear();
  for (TSprite* sprite : codes.Own()) {
    // Only the engine's direct children are walked, so a sprite nested deeper would be lost
    // silently without this check.
    if (sprite->ChildCount() != 0) throw ESnapshotError("A sprite with sprites under it");
    kinds_.push_back(sprite->KindTag());
    // The result needs no check: codes.Own() holds only tags 1 to 10, and the registry's
    // static_assert gives each of them a class.
    WithSpriteClass(sprite->KindTag(), [&]<class T>() {
      auto& s = static_cast<T&>(*sprite);
      EachFieldOf<T>([&]<class D>() { TField<D>::Put(s, codes, words_); });
    });
  }
  RecordRest(hub, codes, rest_);
}

void TWorldSnapshot::Restore(TGameHub& hub) const {
  TSpriteEngine& engine = hub.Engine();
  // The screen's sprites must all be there still; the match's own all go.
  int32_t foreignFound = 0;
  for (int32_t i = 0; i < engine.ChildCount(); ++i) {
    TSprite* sprite = engine.ChildAt(i);
    if (IsMatchSprite(*sprite)) {
      sprite->Kill();
    } else {
      if (std::find(foreign_.begin(), foreign_.end(), sprite) == foreign_.end())
        throw ESnapshotError(
            "A sprite of the screen's that was not there when the match was saved");
      ++foreignFound;
    }
  }
  // The loop has shown that each foreign sprite present was recorded; equal counts then show that
  // none is missing. With two recorded and one left the loop passes, and 1 against 2 throws here.
  if (foreignFound != int32_t(foreign_.size()))
    throw ESnapshotError(
        "A sprite of the screen's that was there when the match was saved is gone");
  // Killed in creation order, freed last killed first: each from the end of the list.
  engine.Purge();
  // Made in the order of kinds_, so the blank at index i is the one that code i stands for.
  std::vector<TSprite*> made;
  made.reserve(kinds_.size());
  for (uint8_t kind : kinds_)
    WithSpriteClass(kind, [&]<class T>() { made.push_back(MakeBlankSprite<T>(engine, hub)); });
  static thread_local TCodes codes;
  codes.Set(std::move(made), foreign_);
  TReader in{words_.data(), &codes};
  static const size_t kDeadWord = DeadWord();
  std::vector<size_t> dead;
  for (size_t i = 0; i < kinds_.size(); ++i) {
    // Must be read before the loads below move the reader on: Next stands at this sprite's first
    // word only here.
    if (in.Next[kDeadWord] != 0) dead.push_back(i);
    TSprite* sprite = codes.Own()[i];
    WithSpriteClass(kinds_[i], [&]<class T>() {
      auto& s = static_cast<T&>(*sprite);
      EachFieldOf<T>([&]<class D>() { TField<D>::Load(s, in); });
    });
  }
  // The blanks were made when the screen's sprites were already there, so the recorded mix of the
  // two has to be put back from the codes.
  std::vector<TSprite*> order;
  order.reserve(rest_.ChildOrder.size());
  for (int32_t code : rest_.ChildOrder) order.push_back(codes.At(code));
  engine.RestoreChildOrder(order);
  order.clear();
  for (int32_t code : rest_.DrawOrder) order.push_back(codes.At(code));
  engine.RestoreDrawOrder(order);
  for (size_t i : dead) codes.Own()[i]->Kill();
  engine.HitCount = rest_.HitCount, engine.PaintCount = rest_.PaintCount;
  engine.HitDone = rest_.HitDone, engine.HitRect = rest_.HitRect;
  engine.HitSprite = codes.At(rest_.HitSprite);
  hub.FMap = rest_.Map;
  hub.FStartPos = rest_.StartPos;
  // The reverse of the recording in RecordRest. Since the purge the hub's lists and player
  // pointers have held addresses of freed sprites; each entry is replaced by the new sprite of the
  // same code.
  const auto rebuild = [&](const std::vector<TTagged>& list, TSpriteList& out) {
    out.resize(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
      out[i].Tag = list[i].Tag;
      out[i].Sprite = codes.At(list[i].Sprite);
    }
  };
  rebuild(rest_.LevelSprites, hub.FLevelSprites);
  rebuild(rest_.PlayerList, hub.FPlayerList);
  hub.FPlayers.resize(rest_.Players.size());
  for (size_t i = 0; i < rest_.Players.size(); ++i)
    hub.FPlayers[i] = static_cast<TPlayerSprite*>(codes.At(rest_.Players[i]));
  hub.FMatchPhase = rest_.GameState;
}

uint64_t TWorldSnapshot::Checksum() const {
  THash h;
  SumRest(h, foreign_.size(), rest_, [&] {
    TReader in{words_.data(), nullptr};
    for (uint8_t kind : kinds_) {
      // The tag less one, so a Picture sums as 0 and a RoundClock as 8; WorldChecksum must add the
      // same byte.
      h.Add(uint8_t(kind - 1));
      WithSpriteClass(
          kind, [&]<class T>() { EachFieldOf<T>([&]<class D>() { TField<D>::Sum(in, h); }); });
    }
  });
  return h.Value();
}

uint64_t WorldChecksum(TGameHub& hub) {
  static thread_local TCodes codes;
  // Scratch reused between calls; RecordRest assigns each of its members, so nothing of the
  // previous world stays in the sum.
  static thread_local TWorldSnapshot::TRest rest;
  codes.Take(hub.Engine());
  RecordRest(hub, codes, rest);
  THash h;
  SumRest(h, codes.Foreign().size(), rest, [&] {
    TLiveSum sum(h);
    for (TSprite* sprite : codes.Own()) {
      if (sprite->ChildCount() != 0) throw ESnapshotError("A sprite with sprites under it");
      h.Add(uint8_t(sprite->KindTag() - 1));
      WithSpriteClass(sprite->KindTag(),
                      [&]<class T>() { sum.Sprite(static_cast<T&>(*sprite), codes); });
    }
  });
  return h.Value();
}

}  // namespace bb
