// The command tables of the BTX and watched-securities slices.
#pragma once

#include <span>

#include "tools/tool_command.h"

namespace tresolin::tool {

std::span<const ToolCommand> BtxCommands();
std::span<const ToolCommand> WatchlistCommands();

}  // namespace tresolin::tool
