/*
 * Shows the saved portfolios in a modal list and opens a window for the one chosen or newly
 * created. A portfolio is known by its position in the list, which is also its number; the dialog
 * hands that number out inside its result code, and OpenSavedDepot turns it back into a window.
 * Creating and renaming go through a second, small dialog that hands back only a usable name.
 * Deleting shifts the later numbers down, so windows that are open have to be closed or renumbered
 * in the same step.
 */
#include "portfolios/ui/saved_depots.h"

#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <algorithm>

#include "framework/beep.h"
#include "framework/commands.h"
#include "framework/cp1252.h"
#include "framework/dialog.h"
#include "framework/mdi_frame.h"
#include "framework/message_dialog.h"
#include "portfolios/core/depot_files.h"
#include "portfolios/ui/depot_window.h"
#include "ui_DEPOT_BENENNEN.h"
#include "ui_GESPEICHERTE_DEPOTS.h"

namespace tresolin {
namespace {

// The list dialog ends with this value plus the portfolio's number: portfolio 4 gives 3004. A
// smaller result means that nothing was chosen.
constexpr int kOpenResult = 3000;
constexpr int kList = 110;
constexpr int kLaden = 130, kNeu = 101, kAendern = 103, kLoeschen = 102;
// Belongs to the naming dialog; kNeu has the same number but in the list dialog, so the two don't
// meet.
constexpr int kNameEdit = 101;

const MessageDialogResource kBekannterName{"BEKANNTER_NAME",
                                           "Name schon vorhanden",
                                           {"Dieser Name ist schon", "vorhanden !", "Anderen Namen wählen!"},
                                           {{1, "OK", true}},
                                           MessageIcon::Information};

// The holdings files' extension has three digits.
const MessageDialogResource kZuvieleDepots{
    "ZUVIELE_DEPOTS",
    "Zuviele Depots",
    {"Es kann kein weiteres Depot", "gespeichert werden!", "Es gibt bereits 1000 Depots.",
     "Löschen Sie zunächst ein Depot."},
    {{1, "&OK", true}},
    MessageIcon::Stop};

const MessageDialogResource kLoeschenWarnung{
    "DEPOT_LOESCHEN_WARNUNG",
    "Depot löschen",
    {"Durch das Löschen", "gehen sämtliche Depotdaten", "verloren !"},
    {{1, "OK"}, {2, "Abbruch", true}},
    MessageIcon::Warning};

// Asks for a portfolio name; none when the user cancels.
class NameDialog : public Dialog {
 public:
  NameDialog(QWidget* parent, const std::string& name) : Dialog("DEPOT_BENENNEN", parent, 260) {
    Ui::DEPOT_BENENNEN ui;
    SetUp(ui);
    SetItemText(kNameEdit, FromCp1252(name));
  }
  // Empty until Ok has accepted the input, so it is to be read only after Execute has returned
  // cmd::kOk.
  std::string Name() const { return name_; }

 protected:
  bool Dispatch(int id, tresolin::Notify what) override { return Map().Dispatch(*this, id, what); }

 private:
  void Ok() {
    // A name the data file cannot hold is wrong input, and so is none at all or blanks alone: the
    // list and the window's caption would show nothing to tell the portfolio by.
    std::optional<std::string> name = ToCp1252(ItemText(kNameEdit));
    // The missing value is tested first because the later tests dereference it. The length counts
    // CP1252 bytes, one for each character, so an umlaut takes one place. Empty text is caught by
    // the blank test, as the search then finds nothing.
    if (!name || name->find_first_not_of(' ') == std::string::npos ||
        name->size() > DepotRecord::kMaxNameLength) {
      Beep();
      FocusItem(kNameEdit);
      return;
    }
    // Kept as typed; blanks around the name are not cut off.
    name_ = *name;
    EndDialog(cmd::kOk);
  }
  static const MessageMap<NameDialog>& Map() {
    static const MessageMap<NameDialog> map{{{cmd::kOk, tresolin::Notify::Clicked, &NameDialog::Ok}}};
    return map;
  }
  std::string name_;
};

std::optional<std::string> AskName(QWidget* parent, const std::string& name) {
  NameDialog dialog(parent, name);
  if (dialog.Execute() != cmd::kOk) return std::nullopt;
  return dialog.Name();
}

class SavedDepotsDialog : public Dialog {
 public:
  SavedDepotsDialog(MdiFrame& frame, const DataHome& home)
      : Dialog("GESPEICHERTE_DEPOTS", &frame, 266), frame_(frame), home_(home) {
    Ui::GESPEICHERTE_DEPOTS ui;
    SetUp(ui);
    Fill(0);
  }

 protected:
  bool Dispatch(int id, tresolin::Notify what) override { return Map().Dispatch(*this, id, what); }

 private:
  QListWidget* List() const { return Control<QListWidget>(kList); }
  // The list can have a current row that is not selected, so both are tested; -1 stands for no
  // selection.
  int Selected() const {
    QListWidget* list = List();
    return list->currentItem() != nullptr && list->currentItem()->isSelected() ? list->currentRow() : -1;
  }

  // The names in file order, so a list position is the portfolio's number.
  void Fill(int select) {
    QListWidget* list = List();
    // Holds back the list's signals while it is emptied and refilled; the buttons are brought up
    // to date once at the end instead.
    const QSignalBlocker block(list);
    list->clear();
    for (const std::string& name : ListDepots(home_)) list->addItem(FromCp1252(name));
    // On an empty list nothing gets selected, which leaves the three buttons that need a portfolio
    // disabled.
    if (select >= 0 && select < list->count()) list->setCurrentRow(select);
    UpdateButtons();
  }
  void UpdateButtons() {
    const bool selected = Selected() >= 0;
    for (int id : {kLaden, kAendern, kLoeschen}) EnableItem(id, selected);
  }

  // Also reached by a double click, which does not depend on the button being enabled, so the
  // selection is checked here.
  void Laden() {
    if (const int s = Selected(); s >= 0) EndDialog(kOpenResult + s);
  }

  void Neu() {
    // Only a name already in use leads to another round, with an empty field; cancelling goes back
    // to the list.
    for (;;) {
      std::optional<std::string> name = AskName(this, "");
      if (!name) return;
      if (FindDepot(home_, *name)) {
        RunMessageDialog(this, kBekannterName);
        continue;
      }
      try {
        // The new portfolio's number ends the dialog just as Laden does, so its window opens at
        // once. When AddDepot throws, EndDialog is not reached and the list stays open.
        EndDialog(kOpenResult + static_cast<int>(AddDepot(home_, *name)));
      } catch (const DepotLimitError&) {
        // The numbers of the holdings files are used up.
        RunMessageDialog(this, kZuvieleDepots);
      }
      return;
    }
  }

  void Aendern() {
    const int s = Selected();
    if (s < 0) return;
    std::optional<std::string> name = AskName(this, DepotName(home_, static_cast<std::uint32_t>(s)));
    if (!name) return;
    SetDepotName(home_, static_cast<std::uint32_t>(s), *name);
    Fill(s);
  }

  void Loeschen() {
    const int s = Selected();
    if (s < 0) return;
    if (RunMessageDialog(this, kLoeschenWarnung) != cmd::kOk) return;
    const auto n = static_cast<std::uint32_t>(s);
    // The window goes first: after the deletion its number would belong to the next portfolio.
    // Deleting 2 of 0 to 4 closes window 2 and turns 3 and 4 into 2 and 3, while 0 and 1 stay.
    if (DepotWindow* w = FindDepotWindow(frame_, n)) {
      if (QMdiSubWindow* sub = w->SubWindow()) sub->close();
    }
    DeleteDepot(home_, n);
    // The later portfolios have moved down by one number; their windows follow, so that each
    // keeps reading and writing its own holdings file.
    for (MdiChild* child : frame_.Children()) {
      auto* w = qobject_cast<DepotWindow*>(child);
      // Other kinds of child window give a null pointer here. A window with the number n itself is
      // passed over too.
      if (w != nullptr && w->Depotnummer() > n) w->SetDepotnummer(w->Depotnummer() - 1);
    }
    Fill(0);
  }

  static const MessageMap<SavedDepotsDialog>& Map() {
    static const MessageMap<SavedDepotsDialog> map{{
        {kLaden, tresolin::Notify::Clicked, &SavedDepotsDialog::Laden},
        {kList, tresolin::Notify::DoubleClicked, &SavedDepotsDialog::Laden},
        {kList, tresolin::Notify::SelChange, &SavedDepotsDialog::UpdateButtons},
        {kNeu, tresolin::Notify::Clicked, &SavedDepotsDialog::Neu},
        {kAendern, tresolin::Notify::Clicked, &SavedDepotsDialog::Aendern},
        {kLoeschen, tresolin::Notify::Clicked, &SavedDepotsDialog::Loeschen},
    }};
    return map;
  }

  MdiFrame& frame_;
  const DataHome& home_;
};

}  // namespace

void OpenSavedDepot(MdiFrame& frame, const DataHome& home, Profile& profile) {
  int result = 0;
  {
    SavedDepotsDialog dialog(frame, home);
    result = dialog.Execute();
  }
  if (result < kOpenResult) return;
  const auto n = static_cast<std::uint32_t>(result - kOpenResult);
  // A portfolio that already has a window gets no second one.
  if (DepotWindow* open = FindDepotWindow(frame, n)) {
    frame.MdiArea()->setActiveSubWindow(open->SubWindow());
    open->setFocus(Qt::OtherFocusReason);
    return;
  }
  auto* window = new DepotWindow(frame, home, profile, n);
  QMdiSubWindow* sub = frame.AddChild(window);
  sub->setWindowIcon(window->windowIcon());
  // A new window takes about three quarters of the area, and no more width than the table needs,
  // and lies wholly inside the area.
  const QRect area = frame.MdiArea()->viewport()->rect();
  // What the frame and title bar add around the window; known only once AddChild has put it into a
  // subwindow.
  const QSize decoration = sub->size() - window->size();
  const int table =
      UnitX(kDepotTableUnits + 1, window->Zeichenbreite()) + window->VerticalBar()->sizeHint().width();
  // In an area of 1200 by 800, a table of 700 and a decoration of 16 give min(900, 716) = 716 wide
  // and 600 high.
  sub->resize(std::min(area.width() * 3 / 4, table + decoration.width()), area.height() * 3 / 4);
  // The inner maximum keeps the upper bound from falling below 0, which std::clamp does not allow.
  // With the width of 716 in 1200, an x of 600 becomes 484.
  sub->move(std::clamp(sub->x(), 0, std::max(0, area.width() - sub->width())),
            std::clamp(sub->y(), 0, std::max(0, area.height() - sub->height())));
  frame.ApplyMaximiseRule(window);
  window->setFocus(Qt::OtherFocusReason);
}

}  // namespace tresolin
