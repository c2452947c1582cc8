/*
 * Keeps an owned, ordered list of picture items and finds them by name through 256 hash buckets.
 * Add gives an item its place in the list but no bucket; NameSet files it under its name, so Find
 * can't see an item before that call. Find hashes the wanted name to one bucket and picks the
 * match latest in the list. The buckets and both maps point at items without owning them, so they
 * must not outlive items_.
 */
#include "resources/picture_collection.h"

#include <algorithm>
#include <utility>

#include "resources/archive_reader.h"
#include "resources/packed_file.h"

namespace bb {

namespace {

// FindImage runs every frame: compare and hash without building lower-cased copies.
constexpr uint8_t LowerAscii(char c) { return uint8_t(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); }

bool SameNameIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

}  // namespace

TPictureCollectionItem& TPictureCollection::Item(int32_t i) {
  if (i < 0 || i >= Count())
    throw EListError("List index out of bounds (" + std::to_string(i) + ")");
  return *items_[size_t(i)];
}

const TPictureCollectionItem& TPictureCollection::Item(int32_t i) const {
  return const_cast<TPictureCollection*>(this)->Item(i);
}

TPictureCollectionItem& TPictureCollection::Add() {
  items_.push_back(std::make_unique<TPictureCollectionItem>(this));
  // NameSet ignores an item without an ordinal, so this has to come before naming it.
  ordinalOf_[items_.back().get()] = items_.size() - 1;
  return *items_.back();
}

// The index is emptied along with the items it points to; the root name and ColorTable stay as
// they were.
void TPictureCollection::Clear() {
  for (auto& bucket : buckets_) bucket.clear();
  bucketOf_.clear();
  ordinalOf_.clear();
  items_.clear();
}

void TPictureCollection::Adopt(TPictureCollection& from) {
  // Adopting itself would free the very items it is meant to keep.
  if (&from == this) return;
  Clear();
  rootName_ = std::move(from.rootName_);
  ColorTable = std::exchange(from.ColorTable, {});
  // Taken out before from.Clear(), which then drops the index and frees no item.
  auto items = std::move(from.items_);
  from.Clear();
  from.rootName_.clear();
  for (auto& item : items) {
    item->SetNameIndex(this);
    items_.push_back(std::move(item));
    ordinalOf_[items_.back().get()] = items_.size() - 1;
    NameSet(*items_.back());
  }
}

void TPictureCollection::LoadArchive(std::span<const uint8_t> archive) {
  ReadArchive(archive, *this);
}

void TPictureCollection::LoadArchive(const files::Path& fileName) {
  const std::vector<uint8_t> bytes = files::ReadAll(fileName, kPackedFileLimits.FileBytes);
  LoadArchive(std::span<const uint8_t>(bytes));
}

uint8_t TPictureCollection::NameBucket(const std::string& name) {
  const size_t length = name.size();
  uint32_t c1 = 0, c2 = 0;
  if (length >= 2) {
    c1 = LowerAscii(name[0]);
    // For "Bomb" this is 'm', so the bucket is (4 * 16 + 98 + 109) mod 256 = 271 mod 256 = 15.
    c2 = LowerAscii(name[length - 2]);
  }
  return uint8_t((length * 16 + c1 + c2) % 256);
}

void TPictureCollection::NameSet(TPictureCollectionItem& item) {
  const auto ordinal = ordinalOf_.find(&item);
  if (ordinal == ordinalOf_.end()) return;  // not one of ours
  // The item already reports its new name here, so its old bucket can't be hashed again and comes
  // from bucketOf_.
  if (const auto old = bucketOf_.find(&item); old != bucketOf_.end()) {
    auto& bucket = buckets_[old->second];
    bucket.erase(std::remove_if(bucket.begin(), bucket.end(),
                                [&](const TIndexEntry& e) { return e.Item == &item; }),
                 bucket.end());
  }
  const uint8_t b = NameBucket(item.Name());
  buckets_[b].insert(buckets_[b].begin(), TIndexEntry{&item, ordinal->second});
  bucketOf_[&item] = b;
}

const TPictureCollectionItem* TPictureCollection::Find(const std::string& name) const {
  const TIndexEntry* best = nullptr;
  // Different names can share a bucket, so names are compared in full; ordinals, not bucket order,
  // decide between duplicates.
  for (const TIndexEntry& entry : buckets_[NameBucket(name)])
    if ((!best || entry.Ordinal > best->Ordinal) && SameNameIgnoringCase(entry.Item->Name(), name))
      best = &entry;
  return best ? best->Item : nullptr;
}

TPictureCollectionItem& TPictureCollection::FindImage(const std::string& name) {
  return const_cast<TPictureCollectionItem&>(std::as_const(*this).FindImage(name));
}

const TPictureCollectionItem& TPictureCollection::FindImage(const std::string& name) const {
  if (const TPictureCollectionItem* item = Find(name)) return *item;
  throw EPictureCollectionError("Image '" + name + "' not found");
}

void TPictureCollection::ForEachItem(const std::function<void(TPictureCollectionItem&)>& visit) {
  for (auto& item : items_) visit(*item);
}

}  // namespace bb
