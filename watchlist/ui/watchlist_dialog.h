// The list of watched securities (BEOBACHTETE_PAPIERE): both orders, the prices of the selected
// security, and adding, changing, deleting and reordering securities.
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

#include "framework/dialog.h"
#include "store/core/data_home.h"

class QListWidget;

namespace tresolin {

class MdiFrame;

class WatchlistDialog : public Dialog {
  Q_OBJECT
 public:
  static constexpr int kList = 110, kAlphabetisch = 107, kEingabe = 108;
  static constexpr int kNeu = 101, kLoeschen = 102, kAendern = 103, kOrdnen = 104;
  static constexpr int kAnzahlKurse = 112, kAnzahlPapiere = 113, kVon = 114, kBis = 115;

  WatchlistDialog(MdiFrame& frame, const DataHome& home);

 protected:
  bool Dispatch(int id, Notify what) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Row {
    std::uint32_t position;  // in papiere.dat
    std::int32_t nummer;
  };
  void Fill();
  void ResetDetails();
  void ShowDetails();
  // Adds a name in the list's order: sorted when alphabetical, else at `input_index`.
  int Insert(const QString& name, Row row, int input_index);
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
  QListWidget* list_;
  bool alphabetical_ = true;
  std::vector<Row> rows_;   // parallel to the list's entries
  int shown_row_ = -2;      // the row whose details are shown, -1 none
};

// The frame's command "Beobachtete &Papiere...".
void OpenWatchlist(MdiFrame& frame, const DataHome& home);

}  // namespace tresolin
