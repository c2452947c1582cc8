#pragma once
// The picture collection: the named image items of the image archive, in archive order, with
// the archive's colour table and an index by name for FindImage.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/color.h"
#include "platform/files.h"
#include "resources/errors.h"
#include "sprites/image_item.h"
#include "sprites/image_list.h"

namespace bb {

class TPictureCollection : public INameIndex, public IPictureItems {
 public:
  using TColorTable = bb::TColorTable;

  TPictureCollection() = default;
  ~TPictureCollection() override = default;
  TPictureCollection(const TPictureCollection&) = delete;
  TPictureCollection& operator=(const TPictureCollection&) = delete;

  TColorTable ColorTable{};

  // The name of the archive's root object (kept so that the archive can be written back).
  const std::string& RootName() const { return rootName_; }
  void SetRootName(std::string name) { rootName_ = std::move(name); }

  int32_t Count() const { return int32_t(items_.size()); }
  // Item i in archive order; EListError "List index out of bounds (%d)" outside 0 .. Count-1.
  TPictureCollectionItem& Item(int32_t i);
  const TPictureCollectionItem& Item(int32_t i) const;
  // A new item at the end, with the archive defaults; the collection owns it.
  TPictureCollectionItem& Add();
  // Frees every item (references to them become invalid).
  void Clear();
  // Replaces everything with from's items (the same objects, which now report their names
  // here), root name and colour table, leaving from empty.
  void Adopt(TPictureCollection& from);

  // Empties the collection and fills it from an inflated archive; see archive_reader.h for the
  // errors. On failure the items read so far stay.
  void LoadArchive(std::span<const uint8_t> archive);
  void LoadArchive(const files::Path& fileName);

  // Rebuilds ColorTable from the 16 fixed colours and the colours of the pictures.
  void BuildColorTable();

  // The item called name, letter case ignored (ASCII letters only); of several, the one last in
  // the collection. Throws EPictureCollectionError "Image '<name>' not found".
  TPictureCollectionItem& FindImage(const std::string& name);
  const TPictureCollectionItem& FindImage(const std::string& name) const;

  void ForEachItem(const std::function<void(TPictureCollectionItem&)>& visit) override;
  // Keeps the name index in step with an item's name.
  void NameSet(TPictureCollectionItem& item) override;

  // The index bucket of a name: (L * 16 + c1 + c2) mod 256 over the lower-cased name of L bytes,
  // c1 its first byte and c2 its second-to-last byte (both 0 below two bytes).
  static uint8_t NameBucket(const std::string& name);

 private:
  struct TIndexEntry {
    TPictureCollectionItem* Item;
    size_t Ordinal;  // position in items_, so that the last in the archive wins
  };
  const TPictureCollectionItem* Find(const std::string& name) const;

  std::string rootName_;
  std::vector<std::unique_ptr<TPictureCollectionItem>> items_;
  std::array<std::vector<TIndexEntry>, 256> buckets_;
  std::unordered_map<const TPictureCollectionItem*, size_t> ordinalOf_;
  std::unordered_map<const TPictureCollectionItem*, uint8_t> bucketOf_;
};

}  // namespace bb
