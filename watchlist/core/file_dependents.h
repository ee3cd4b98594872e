// The dependents of a security as the data files hold them: the portfolio files and the saved
// charts. The open chart windows are the frame's; it answers through the hook (no hook: no chart
// window is open, as in tresolin-tool).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "store/core/data_home.h"
#include "watchlist/core/security_dependents.h"

namespace tresolin {

class FileDependents : public SecurityDependents {
 public:
  explicit FileDependents(const DataHome& home, std::function<bool(std::int32_t)> shown_in_open_chart = {})
      : home_(home), shown_(std::move(shown_in_open_chart)) {}
  // Reads the portfolio files in number order until one holds the security.
  bool HeldByPortfolio(std::int32_t nummer) override;
  bool ShownInOpenChart(std::int32_t nummer) override { return shown_ && shown_(nummer); }
  void RemoveFromSavedCharts(std::int32_t nummer) override;

 private:
  const DataHome& home_;
  std::function<bool(std::int32_t)> shown_;
};

// The names of the portfolios that hold the security, in number order (for telling the user why
// it cannot be deleted).
std::vector<std::string> PortfoliosHolding(const DataHome& home, std::int32_t nummer);

}  // namespace tresolin
