#pragma once
// What a sprite keeps between ticks, listed once per class as a list of field descriptors: the
// snapshot saves and restores by the lists, and the checksum sums by them, so a field listed is
// in all three and a field left out is in none. Fields are listed in the order they are summed.
#include "sprites/image_sprite.h"

namespace bb::fields {

// A field that decides play: saved, restored and summed.
template <auto Member>
struct Value {};
// Saved and restored but not summed: tallies and drawing hints, which decide nothing in play.
template <auto Member>
struct Kept {};
// The image a sprite shows, summed by its name.
template <auto Member>
struct Image {};
// A sprite of the match this one refers to (or none), summed by its place in creation order.
template <auto Member>
struct Ref {};
// A reference that decides nothing in play.
template <auto Member>
struct KeptRef {};
// A list of sprites referred to.
template <auto Member>
struct Refs {};
// A player command, summed as its five bits.
template <auto Member>
struct Command {};
// The sprite's depth and whether it is killed (set through the sprite's own calls).
struct Depth {};
struct Dead {};
// No sprite, summed as an empty reference: a floor tile's place where an obstacle's body names
// its view, so that the two cell sprites sum alike.
struct NoRef {};

template <class... Fields>
struct List {};

// What every sprite of the match keeps: its place, size, flags and picture.
using ImageFields =
    List<Value<&TSprite::X>, Value<&TSprite::Y>, Value<&TSprite::Width>, Value<&TSprite::Height>,
         Depth, Value<&TSprite::Visible>, Value<&TSprite::Collides>, Value<&TSprite::Moves>, Dead,
         Value<&TImageSprite::FrameCount>, Value<&TImageSprite::FirstFrame>,
         Value<&TImageSprite::LoopFrames>, Value<&TImageSprite::ExactHit>,
         Value<&TImageSprite::Wrap>, Value<&TImageSprite::FramePos>,
         Value<&TImageSprite::FrameSpeed>, Image<&TImageSprite::Image>, Kept<&TImageSprite::Still>>;

}  // namespace bb::fields
