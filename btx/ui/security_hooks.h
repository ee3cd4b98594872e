// The security entry dialogs that the description editor opens for a price line whose security is
// not watched yet. They belong to the security store's dialogs; the editor gets them passed in so
// that it does not depend on them, and tests pass their own.
#pragma once

#include <functional>
#include <optional>
#include <string>

class QWidget;

namespace tresolin {

class DataHome;

struct SecurityDialogs {
  // The kind dialog: the chosen kind (0-4), none on cancel.
  std::function<std::optional<int>(QWidget* owner, int kind, int help_context)> choose_kind;
  // The entry dialog of a new security of that kind, its name field starting with proposed_name
  // (Windows-1252 bytes): 1000 + the record position of the created security, or 2 on cancel.
  std::function<int(QWidget* owner, const DataHome& home, int kind, const std::string& proposed_name)>
      new_security;
};

}  // namespace tresolin
