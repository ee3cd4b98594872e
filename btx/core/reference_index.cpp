/*
 * Finds the price identification a captured line shows by cutting the line once per distinct
 * reference column pair and looking the cut up. The constructor sorts record indices into queues
 * by column pair, text and line, and where_ leads from a record back to its queue. Find leaves its
 * match in place, so a caller that has used one must call Remove before searching on.
 */
#include "btx/core/reference_index.h"

#include <algorithm>
#include <cstdint>
#include <map>

#include "btx/core/captured_text.h"

namespace tresolin {

ReferenceIndex::ReferenceIndex(std::span<const KurskennungRecord> records)
    : where_(records.size(), Where{0, nullptr}), live_flag_(records.size(), true), live_(records.size()) {
  std::map<std::pair<int, int>, std::size_t> group_of;
  for (const auto& r : records) {
    auto key = std::make_pair(int{r.RefStart}, int{r.RefEnde});
    // All groups are made before the second loop takes queue pointers, so groups_ never grows
    // after that.
    if (group_of.emplace(key, groups_.size()).second) {
      Group g;
      g.start = r.RefStart;
      g.end = r.RefEnde;
      groups_.push_back(std::move(g));
    }
  }
  // The queues live inside unordered maps whose nodes never move, so pointers to them stay valid.
  for (std::size_t i = 0; i < records.size(); ++i) {
    const auto& r = records[i];
    std::size_t g = group_of[{int{r.RefStart}, int{r.RefEnde}}];
    std::size_t f = Fingerprint(r.RefText);
    groups_[g].seen[f / 64] |= std::uint64_t{1} << (f % 64);
    Bucket& b = groups_[g].by_text[r.RefText];
    Queue& q = r.Zeile == kAnyLine ? b.any_line : b.fixed[r.Zeile];
    q.items.push_back(i);
    where_[i] = Where{g, &q};
    ++groups_[g].live;
  }
}

std::size_t ReferenceIndex::Fingerprint(std::string_view text) {
  if (text.empty()) return 0;
  auto at = [&](std::size_t i) { return static_cast<std::size_t>(static_cast<unsigned char>(text[i])); };
  std::size_t mid = text.size() / 2;
  std::size_t h =
      text.size() * 0x9E37 ^ at(0) * 0x1F3D5B79 ^ at(mid) * 0x2545F491 ^ at(text.size() - 1) * 0x61C88647;
  return (h ^ (h >> 16)) % kFingerprints;
}

std::optional<std::size_t> ReferenceIndex::Find(std::string_view text, std::int64_t line) {
  std::optional<std::size_t> best;
  for (Group& g : groups_) {
    if (g.live == 0) continue;
    std::string_view cut = CutField(text, g.start, g.end);
    std::size_t fp = Fingerprint(cut);
    // A clear bit proves that the cut is no reference text of this group; a set bit may be a
    // collision, so the map decides.
    if (!(g.seen[fp / 64] >> (fp % 64) & 1)) continue;
    auto it = g.by_text.find(cut);
    if (it == g.by_text.end()) continue;
    Bucket& b = it->second;
    // Indices were queued in ascending order, so the lowest front wins: with 5 for any line and 2
    // for this line, best ends as 2.
    if (!b.any_line.empty() && (!best || b.any_line.front() < *best)) best = b.any_line.front();
    // The range check keeps the cast from turning a large line number into some other fixed line.
    if (!b.fixed.empty() && line >= 0 && line <= INT32_MAX) {
      auto f = b.fixed.find(static_cast<std::int32_t>(line));
      if (f != b.fixed.end() && !f->second.empty() && (!best || f->second.front() < *best))
        best = f->second.front();
    }
  }
  return best;
}

void ReferenceIndex::Remove(std::size_t index) {
  if (index >= live_flag_.size() || !live_flag_[index]) return;
  Where w = where_[index];
  Queue& q = *w.queue;
  // Only a queue's front is ever found; anything else would break the file order.
  if (q.empty() || q.front() != index) return;
  ++q.head;
  live_flag_[index] = false;
  --live_;
  --groups_[w.group].live;
}

}  // namespace tresolin
