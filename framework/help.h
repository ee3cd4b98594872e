// The program's help: a viewer of our own that shows the help index or the topic of a context
// number, and the manual, which opens in the desktop's program for its file type.
#pragma once

#include <QString>
#include <QUrl>
#include <functional>

class QWidget;

namespace tresolin {

// The help index (menu "Inde&x", the tool bar's help button).
void ShowHelpIndex(QWidget* parent);
// The topic of a dialog's help button; an unknown number shows the index.
void ShowHelpContext(QWidget* parent, int context);
// Whether a topic exists for the context number.
bool HasHelpTopic(int context);
// How to use the help viewer ("&Hilfe verwenden").
void ShowHelpOnHelp(QWidget* parent);

// The manual document: next to the program in the build tree, or in the installed data folder.
QString ManualPath();
// Opens the manual with the desktop's default program. A failure is not reported.
void OpenManual();
// Tests: replaces the desktop launch.
void SetUrlOpener(std::function<void(const QUrl&)> opener);

// The page the open help viewer shows ("" when none is open).
QString CurrentHelpPage();
// The context number of the last help request of a dialog (0 before the first), so that tests see
// which topic a help button asked for even while its page does not exist yet.
int LastHelpContext();

}  // namespace tresolin
