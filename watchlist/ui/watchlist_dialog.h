// The list of watched securities (BEOBACHTETE_PAPIERE): both orders, the prices of the selected
// security, and adding, changing, deleting and reordering securities.
#pragma once

#include <cstdint>

#include "framework/dialog.h"
#include "store/core/data_home.h"

class QListView;

namespace tresolin {

class MdiFrame;
class SecurityListModel;

class WatchlistDialog : public Dialog {
  Q_OBJECT
 public:
  static constexpr int kList = 110, kAlphabetisch = 107, kEingabe = 108;
  static constexpr int kNeu = 101, kLoeschen = 102, kAendern = 103, kOrdnen = 104;
  static constexpr int kAnzahlKurse = 112, kAnzahlPapiere = 113, kVon = 114, kBis = 115;

  WatchlistDialog(MdiFrame& frame, const DataHome& home);

 protected:
  bool Dispatch(int id, Notify what) override;

 private:
  static const MessageMap<WatchlistDialog>& Map();
  void Fill();
  void ResetDetails();
  void ShowDetails();
  // Shows the record at `position` in the list's order: sorted when alphabetical, else at
  // `input_index`.
  int Insert(std::uint32_t position, int input_index);
  int SelectedRow() const;
  void ShowCount();
  void Alphabetisch();
  void Eingabe();
  void Neu();
  void Aendern();
  void Loeschen();
  void Ordnen();

  MdiFrame& frame_;
  const DataHome& home_;
  QListView* list_;
  SecurityListModel* model_;
  bool alphabetical_ = true;
  int shown_row_ = -2;  // the row whose details are shown, -1 none
  // The list changes by the dialog's own doing: its selection is no choice of the user's.
  bool changing_list_ = false;
};

// The frame's command "Beobachtete &Papiere...".
void OpenWatchlist(MdiFrame& frame, const DataHome& home);

}  // namespace tresolin
