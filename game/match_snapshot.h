#pragma once
// A match between two ticks, kept so that it can be put back: its world (every sprite, the grid,
// the lists), its clock, its tick count and its random generator. Rollback keeps one per recent
// tick; the sync test puts one back every tick and plays again to prove nothing is left out.
// The players' counts go with it but not into the checksum: they decide nothing.
#include <cstdint>

#include "game/match.h"
#include "game/random.h"
#include "game/world_snapshot.h"

namespace bb {

class TMatchSnapshot {
 public:
  // Records the match. Throws ESnapshotError as TWorldSnapshot::Save does.
  void Save(TMatch& match);
  // Makes the match the recorded one (the match it was saved from).
  void Restore(TMatch& match) const;
  // Equal matches, equal sums, on any machine; MatchChecksum of the match it was saved from gives
  // the same.
  uint64_t Checksum() const;
  size_t SpriteCount() const { return world_.SpriteCount(); }

 private:
  TWorldSnapshot world_;
  uint32_t now_ = 0;
  int64_t ticks_ = 0;
  TRandom random_;
  TMatchStats stats_;
};

// The checksum of the match as it stands, found by walking its state without saving it.
uint64_t MatchChecksum(TMatch& match);

}  // namespace bb
