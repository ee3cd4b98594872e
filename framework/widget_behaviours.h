// Behaviours the controls of a dialog have beyond Qt's own, so that they act as users of the
// classic dialogs expect: a button's mnemonic acts at once, a list opens with no entry chosen, a
// selectable static text costs nothing until the mouse comes over it.
#pragma once

class QLabel;
class QWidget;

namespace tresolin {

// Gives a control of `dialog` the behaviours of its kind: buttons act on their mnemonic at once,
// item views leave their entries unchosen when they get the focus. One filter object of each kind
// serves all controls of a dialog.
void InstallControlBehaviours(QWidget& dialog, QWidget* control);

// A static text whose text the mouse can select takes on that ability only when the mouse first
// comes over it. Qt gives such a label a whole text document with its layout on every text and
// font change, which cost more than the rest of a result dialog's fields together; drawn
// without it, the label looks exactly the same, and the mouse finds it selectable (selection,
// Copy menu) as before.
void SelectableWhenPointedAt(QLabel* label);

}  // namespace tresolin
