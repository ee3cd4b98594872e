// The watched-securities commands: deleting a security with everything that refers to it.
#include <string>

#include "store/core/master_file.h"
#include "tools/btx_watchlist_commands.h"
#include "watchlist/core/delete_security.h"
#include "watchlist/core/file_dependents.h"
#include "watchlist/core/watchlist_recovery.h"

namespace tresolin::tool {

namespace {

// The refusal texts of BEOPA_LOESCHEN_INDEPOT, as Windows-1252 bytes.
const std::string kHeldByPortfolioText =
    "Dieses Papier kann derzeit nicht gel\xF6scht werden, da es in einem Depot enthalten ist! "
    "L\xF6schen Sie es zun\xE4"
    "chst aus dem Depot!";

int RunDeleteSecurity(ToolContext& ctx) {
  ExpectArgCount(ctx, 1);
  std::string name = FromUtf8(ctx.args[0]);
  auto found = FindSecurityByName(ctx.home, name);
  if (!found) throw UsageError("no security named " + ctx.args[0]);
  FileDependents deps(ctx.home);  // no chart window is open here
  if (DeleteSecurity(ctx.home, found->index, deps) == DeleteSecurityResult::kHeldByPortfolio)
    throw RefusedError(ToUtf8(kHeldByPortfolioText));
  return kExitOk;
}

constexpr ToolCommand kCommands[] = {
    {"delete-security", "delete-security NAME", RunDeleteSecurity},
};

}  // namespace

std::span<const ToolCommand> WatchlistCommands() { return kCommands; }

}  // namespace tresolin::tool
