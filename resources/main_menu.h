// The menu HAUPTMENUE and the accelerator table TASTENKUERZEL of the main frame, as data: the
// frame builds its menu bar and its shortcuts from these tables.
#pragma once

#include <QKeyCombination>
#include <vector>

namespace tresolin {

struct MenuItemResource {
  int id = 0;              // 0: a separator line
  const char* text = "";   // UTF-8; "\t" separates the shortcut text shown at the right
  bool greyed = false;     // state when the program starts
  bool checked = false;    // state when the program starts; only for a checkable item
  bool checkable = false;  // the item shows a check mark when it is checked
};

struct MenuPopupResource {
  const char* title;
  std::vector<MenuItemResource> items;
};

const std::vector<MenuPopupResource>& MainMenuResource();  // HAUPTMENUE
// Position of the popup that receives the list of open windows.
inline constexpr int kWindowListPopup = 4;

struct AcceleratorResource {
  QKeyCombination key;
  int command;
};
const std::vector<AcceleratorResource>& AcceleratorsResource();  // TASTENKUERZEL

}  // namespace tresolin
