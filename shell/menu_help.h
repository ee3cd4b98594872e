// The help text of each menu item, shown in the status line while the item is highlighted.
#pragma once

#include <QString>

namespace tresolin {

// The empty text for ids without help (popup titles, separators, the window list).
QString MenuHelpText(int id);

}  // namespace tresolin
