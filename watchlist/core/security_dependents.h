// What the deletion of a security has to ask or change outside the master files: whether a
// portfolio holds it, whether an open chart window shows it (only the program's frame knows),
// and its removal from the saved charts.
#pragma once

#include <cstdint>

namespace tresolin {

class SecurityDependents {
 public:
  virtual ~SecurityDependents() = default;
  virtual bool HeldByPortfolio(std::int32_t nummer) = 0;
  virtual bool ShownInOpenChart(std::int32_t nummer) = 0;
  // Must replace the chart file atomically and be harmless when run again.
  virtual void RemoveFromSavedCharts(std::int32_t nummer) = 0;
};

}  // namespace tresolin
