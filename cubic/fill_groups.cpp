// The fill's cache of groups, open-addressed by partition and state; see fill_groups.hpp.
#include "cubic/fill_groups.hpp"

#include <cassert>

namespace cubic {

namespace {

// Finds a group's slot by linear probing on partition and state, and hands out room for its
// entries from one shared buffer. A slot counts as used only if its generation is the current one,
// so start() empties the table without touching the slots; it must run before find().
constexpr std::size_t group_size = std::size_t{1} << (leaf_edges + group_edges);  // masks

std::size_t slot_of(std::uint64_t partition, std::uint32_t state, std::size_t mask) {
  // The shift drops state bits from 32 up, which costs only extra probes: find() compares both
  // fields in full.
  const std::uint64_t hash = (partition ^ (std::uint64_t{state} << 59)) * 0x9E3779B97F4A7C15u;
  return static_cast<std::size_t>(hash >> 40) & mask;
}

}  // namespace

void FillGroups::start() {
  if (groups_.empty()) {
    groups_.resize(64);
    made_.reserve(made_limit);
  }
  used_ = 0;
  made_.clear();
  if (++generation_ == 0) {  // (after 2^32 graphs) every slot's generation made old again
    for (Group& g : groups_) g.generation = 0;
    generation_ = 1;
  }
}

FillGroups::Group& FillGroups::find(std::uint64_t partition, std::uint32_t state, bool& fresh) {
  assert(state != 0 && !groups_.empty());
  const auto used = [&](const Group& g) { return g.state != 0 && g.generation == generation_; };
  for (;;) {
    const std::size_t mask = groups_.size() - 1;
    std::size_t slot = slot_of(partition, state, mask);
    while (used(groups_[slot]) &&
           (groups_[slot].partition != partition || groups_[slot].state != state))
      slot = (slot + 1) & mask;
    fresh = !used(groups_[slot]);
    if (!fresh) return groups_[slot];
    // Of 64 slots 32 may fill; the 33rd group doubles the table, which invalidates references
    // returned earlier.
    if (2 * (used_ + 1) <= groups_.size()) {
      Group& g = groups_[slot];
      g.partition = partition;
      g.state = state;
      g.generation = generation_;
      // The blocks in `at` may still be an older graph's: on `fresh` the caller must fill them.
      g.made = -1;
      ++used_;
      return g;
    }
    // More than half full: twice the slots, this graph's groups placed again.
    std::vector<Group> old(2 * groups_.size());
    old.swap(groups_);
    const std::size_t wider = groups_.size() - 1;
    for (const Group& g : old) {
      if (!used(g)) continue;
      std::size_t s = slot_of(g.partition, g.state, wider);
      while (used(groups_[s])) s = (s + 1) & wider;
      groups_[s] = g;
    }
  }
}

double* FillGroups::keep(Group& g) {
  assert(g.made < 0);
  // Signs and trees take 512 doubles each, so the second group kept starts at 1024.
  if (made_.size() + 2 * group_size > made_limit) return nullptr;
  assert(made_.capacity() >= made_limit);  // so that no entry moves
  g.made = static_cast<std::int32_t>(made_.size());
  made_.resize(made_.size() + 2 * group_size);
  return made_.data() + g.made;
}

}  // namespace cubic
