/*
 * Turns display reports into preparing or unpreparing every item of the collection, so drawing
 * copies exist only between a Restore and the next teardown or PrepareAll call.
 */
#include "sprites/image_list.h"

namespace bb {

TDXImageList::~TDXImageList() { SetDXDraw(nullptr); }

void TDXImageList::SetDXDraw(TDisplay* display) {
  if (display_) {
    TDisplay* old = display_;
    display_ = nullptr;
    old->Unregister(this);
  }
  display_ = display;
  if (display_) display_->Register(this);
}

void TDXImageList::PrepareAll() {
  if (items_) items_->ForEachItem([](TPictureCollectionItem& item) { item.Prepare(); });
}

void TDXImageList::UnprepareAll() {
  if (items_) items_->ForEachItem([](TPictureCollectionItem& item) { item.Unprepare(); });
}

void TDXImageList::DisplayReport(TDisplay& display, TDisplayReport report) {
  switch (report) {
    case TDisplayReport::Initialize:
    // Setting up only drops old copies; new ones wait for Restore.
    case TDisplayReport::Finalize:
      UnprepareAll();
      break;
    case TDisplayReport::Restore:
      PrepareAll();
      break;
    case TDisplayReport::Destroy:
      UnprepareAll();
      // A report from a display other than the bound one leaves the binding alone.
      if (display_ == &display) SetDXDraw(nullptr);
      break;
  }
}

}  // namespace bb
