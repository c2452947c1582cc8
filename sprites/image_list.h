#pragma once
// The image list component: bound to the display, it rebuilds the drawing copies of its image
// items whenever the display is set up. The items themselves live in a collection that belongs
// to the resources layer; the list reaches them through IPictureItems.
#include <functional>

#include "platform/display.h"
#include "sprites/image_item.h"

namespace bb {

// Something that holds image items and can show each of them in turn.
class IPictureItems {
 public:
  virtual ~IPictureItems() = default;
  // Calls visit once for every item, in collection order.
  virtual void ForEachItem(const std::function<void(TPictureCollectionItem&)>& visit) = 0;
};

class TDXImageList : public IDisplayClient {
 public:
  // items: the collection whose items are prepared (none: nothing is); not owned.
  explicit TDXImageList(IPictureItems* items = nullptr) : items_(items) {}
  // Unbinds from the display.
  ~TDXImageList() override;
  TDXImageList(const TDXImageList&) = delete;
  TDXImageList& operator=(const TDXImageList&) = delete;

  void SetItems(IPictureItems* items) { items_ = items; }
  IPictureItems* Items() const { return items_; }

  // The display bound to (none by default); not owned. Binding to an initialised display
  // prepares every item at once; unbinding from one unprepares them.
  TDisplay* DXDraw() const { return display_; }
  void SetDXDraw(TDisplay* display);
  // A display is bound and initialised: items loaded now should be prepared at once.
  bool DisplayInitialized() const { return display_ && display_->Initialized(); }

  void PrepareAll();
  void UnprepareAll();

  // Initialize: unprepare; Restore: prepare; Finalize: unprepare; Destroy: unbind.
  void DisplayReport(TDisplay& display, TDisplayReport report) override;

 private:
  IPictureItems* items_;
  TDisplay* display_ = nullptr;
};

}  // namespace bb
