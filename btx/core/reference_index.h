// Finds, for a captured line, the first price identification in file order whose reference text
// stands at its reference columns and whose fixed line (if any) is this line. Identifications
// are grouped by their reference columns and looked up by the text cut out at those columns, so
// a line costs one lookup per distinct column pair instead of a walk over every identification.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "btx/core/btx_records.h"

namespace tresolin {

class ReferenceIndex {
 public:
  explicit ReferenceIndex(std::span<const KurskennungRecord> records);

  // Index (into the records given) of the first live identification matching line number
  // `line`, or none.
  std::optional<std::size_t> Find(std::string_view text, std::int64_t line);
  // Takes a found identification out; it never matches again.
  void Remove(std::size_t index);
  std::size_t live() const { return live_; }

 private:
  // Identifications in file order; only the front can ever be the first match, so the front
  // is all that is ever removed from one.
  struct Queue {
    std::vector<std::size_t> items;
    std::size_t head = 0;
    bool empty() const { return head >= items.size(); }
    std::size_t front() const { return items[head]; }
  };
  struct Bucket {
    Queue any_line;
    std::unordered_map<std::int32_t, Queue> fixed;
  };
  // Looks texts up by view, without copying the cut out of the line.
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  struct Group {
    std::uint8_t start = 0, end = 0;
    std::size_t live = 0;
    // A quick first test: one bit per cheap fingerprint of the texts of this group. Most lines
    // of a page show none of the references, and this turns them away before any hashing.
    std::vector<std::uint64_t> seen = std::vector<std::uint64_t>(kFingerprints / 64, 0);
    std::unordered_map<std::string, Bucket, TextHash, std::equal_to<>> by_text;
  };
  static constexpr std::size_t kFingerprints = 1 << 16;
  static std::size_t Fingerprint(std::string_view text);

  struct Where {
    std::size_t group;
    Queue* queue;
  };

  std::vector<Group> groups_;
  std::vector<Where> where_;  // per record
  std::vector<bool> live_flag_;
  std::size_t live_ = 0;
};

}  // namespace tresolin
