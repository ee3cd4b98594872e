// The command tables of the charts and portfolios slices.
#pragma once

#include <span>

#include "tools/tool_command.h"

namespace tresolin::tool {

std::span<const ToolCommand> ChartCommands();
std::span<const ToolCommand> PortfolioCommands();

}  // namespace tresolin::tool
