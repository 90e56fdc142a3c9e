/*
 * Reallocates the slot array of a SequenceTable and probes every group into it again.
 */
#include "keywords/sequence_table.h"

namespace sumvelo {

void SequenceTable::Resize(std::size_t slotCount) {
  slots_.assign(slotCount, kNone);
  mask_ = slotCount - 1;
  shift_ = 64;
  // Leaves shift_ at 64 - log2(slotCount): 256 slots give 56.
  for (std::size_t s = slotCount; s > 1; s >>= 1) --shift_;
  for (std::uint32_t g = 0; g < groups_.size(); ++g) {
    std::size_t i = Slot(groups_[g].hash);
    while (slots_[i] != kNone) i = (i + 1) & mask_;
    slots_[i] = g;
  }
}

}  // namespace sumvelo
