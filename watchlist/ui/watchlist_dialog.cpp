#include "watchlist/ui/watchlist_dialog.h"

#include <QEvent>
#include <QListWidget>
#include <QTimer>
#include <algorithm>
#include <numeric>
#include <optional>

#include "framework/commands.h"
#include "framework/hourglass.h"
#include "framework/mdi_frame.h"
#include "framework/message_dialog.h"
#include "store/core/master_file.h"
#include "store/core/price_file.h"
#include "store/ui/security_dialogs.h"
#include "store/ui/text_convert.h"
#include "ui_BEOBACHTETE_PAPIERE.h"
#include "watchlist/core/delete_security.h"
#include "watchlist/core/file_dependents.h"
#include "watchlist/ui/reorder_dialog.h"

namespace tresolin {
namespace {

constexpr int kHelpContext = 200;
constexpr int kHelpNewKind = 203;

const MessageDialogResource kBeopaLoeschen{
    "BEOPA_LOESCHEN",
    "Papier löschen",
    {"Durch das Löschen", "gehen sämtliche Kurse", "verloren !"},
    {{cmd::kOk, "&OK"}, {cmd::kCancel, "&Abbruch", true}},
    MessageIcon::Warning};

const MessageDialogResource kBeopaLoeschenInKursgrafik{
    "BEOPA_LOESCHEN_INKURSGRAFIK",
    "Löschen nicht möglich",
    {"Dieses Papier kann derzeit nicht gelöscht werden, da es in einem aktiven Kursfenster", "enthalten ist!",
     "Schließen Sie zunächst die Kursgrafik!"},
    {{cmd::kOk, "&OK", true}},
    MessageIcon::Stop};

// The list's order: letters compared without regard to case, equal names in record order.
bool ListsBefore(const QString& a, const QString& b) { return a.toCaseFolded() < b.toCaseFolded(); }

}  // namespace

WatchlistDialog::WatchlistDialog(MdiFrame& frame, const DataHome& home)
    : Dialog("BEOBACHTETE_PAPIERE", &frame, kHelpContext), frame_(frame), home_(home) {
  Ui::BEOBACHTETE_PAPIERE ui;
  ui.setupUi(this);
  setObjectName("BEOBACHTETE_PAPIERE");
  BindControls();
  list_ = Control<QListWidget>(kList);
  // The details follow the selection, which a mouse click sets after the current entry.
  connect(list_, &QListWidget::itemSelectionChanged, this, [this] { SendNotify(kList, Notify::SelChange); });
  list_->installEventFilter(this);
  Hourglass hourglass;
  SetChecked(kAlphabetisch, true);
  Fill();
}

bool WatchlistDialog::eventFilter(QObject* watched, QEvent* event) {
  // A list view makes its first entry current when it gets the focus; here nothing is chosen
  // until the user chooses, so that the first arrow key picks the first entry.
  if (watched == list_ && event->type() == QEvent::FocusIn) {
    QTimer::singleShot(0, list_, [this] {
      if (list_->selectedItems().isEmpty() && list_->currentRow() >= 0) {
        const QSignalBlocker block(list_);
        list_->setCurrentRow(-1);
      }
    });
  }
  return Dialog::eventFilter(watched, event);
}

bool WatchlistDialog::Dispatch(int id, Notify what) {
  static const MessageMap<WatchlistDialog> map{{
      {kList, Notify::SelChange, &WatchlistDialog::ShowDetails},
      {kList, Notify::DoubleClicked, &WatchlistDialog::Aendern},
      {kAlphabetisch, Notify::Clicked, &WatchlistDialog::Alphabetisch},
      {kEingabe, Notify::Clicked, &WatchlistDialog::Eingabe},
      {kNeu, Notify::Clicked, &WatchlistDialog::Neu},
      {kAendern, Notify::Clicked, &WatchlistDialog::Aendern},
      {kLoeschen, Notify::Clicked, &WatchlistDialog::Loeschen},
      {kOrdnen, Notify::Clicked, &WatchlistDialog::Ordnen},
  }};
  return map.Dispatch(*this, id, what);
}

void WatchlistDialog::Fill() {
  const std::vector<NamedSecurity> all = ReadSecurityNames(home_);
  QStringList names;
  names.reserve(static_cast<qsizetype>(all.size()));
  for (const NamedSecurity& s : all) names.append(FromCp1252(s.Name));
  std::vector<std::uint32_t> order(all.size());
  std::iota(order.begin(), order.end(), 0u);
  if (alphabetical_) {
    std::vector<QString> keys;
    keys.reserve(all.size());
    for (const QString& n : names) keys.push_back(n.toCaseFolded());
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) { return keys[a] < keys[b]; });
  }
  QStringList shown;
  shown.reserve(names.size());
  rows_.clear();
  rows_.reserve(all.size());
  for (std::uint32_t i : order) {
    shown.append(names[static_cast<qsizetype>(i)]);
    rows_.push_back({i, all[i].Nummer});
  }
  {
    const QSignalBlocker block(list_);
    list_->clear();
    list_->addItems(shown);
    list_->setCurrentRow(-1);
  }
  ResetDetails();
  EnableItem(kOrdnen, !rows_.empty());
  ShowCount();
}

void WatchlistDialog::ShowCount() { SetItemText(kAnzahlPapiere, QString::number(CountSecurities(home_))); }

void WatchlistDialog::ResetDetails() {
  {
    const QSignalBlocker block(list_);
    list_->clearSelection();
  }
  shown_row_ = -1;
  EnableItem(kLoeschen, false);
  EnableItem(kAendern, false);
  SetItemText(kVon, QString::fromLatin1(kNoDatumText.data(), static_cast<qsizetype>(kNoDatumText.size())));
  SetItemText(kBis, ItemText(kVon));
  SetItemText(kAnzahlKurse, "-");
}

int WatchlistDialog::SelectedRow() const {
  const QList<QListWidgetItem*> chosen = list_->selectedItems();
  return chosen.isEmpty() ? -1 : list_->row(chosen.first());
}

void WatchlistDialog::ShowDetails() {
  const int row = SelectedRow();
  if (row == shown_row_) return;
  if (row < 0) {
    ResetDetails();
    return;
  }
  shown_row_ = row;
  EnableItem(kLoeschen, true);
  EnableItem(kAendern, true);
  const PriceRange range = ReadPriceRange(home_, rows_[static_cast<std::size_t>(row)].nummer);
  auto date = [](const std::optional<KursRecord>& k) {
    return QString::fromStdString(k ? FormatDatum(k->Datum) : std::string(kNoDatumText));
  };
  SetItemText(kAnzahlKurse, QString::number(range.count));
  SetItemText(kVon, date(range.first));
  SetItemText(kBis, date(range.last));
}

int WatchlistDialog::Insert(const QString& name, Row row, int input_index) {
  int at = input_index;
  if (alphabetical_) {
    // After the entries that sort before it or equal to it (a new record comes last of equals).
    int lo = 0, hi = list_->count();
    while (lo < hi) {
      const int mid = (lo + hi) / 2;
      if (ListsBefore(name, list_->item(mid)->text()))
        hi = mid;
      else
        lo = mid + 1;
    }
    at = lo;
  }
  const QSignalBlocker block(list_);
  list_->insertItem(at, name);
  rows_.insert(rows_.begin() + at, row);
  return at;
}

void WatchlistDialog::Alphabetisch() {
  if (alphabetical_) return;
  Hourglass hourglass;
  alphabetical_ = true;
  Fill();
}

void WatchlistDialog::Eingabe() {
  if (!alphabetical_) return;
  Hourglass hourglass;
  alphabetical_ = false;
  Fill();
}

void WatchlistDialog::Neu() {
  if (RefuseWhenTooManySecurities(this, home_)) return;
  const std::optional<int> kind = ChooseKind(this, 0, kHelpNewKind);
  if (!kind) return;
  const int result = NewSecurity(this, home_, *kind, "");
  if (result < kSecurityWrittenBase) return;
  const auto position = static_cast<std::uint32_t>(result - kSecurityWrittenBase);
  const PapierRecord record = ReadSecurity(home_, position);
  Insert(FromCp1252(record.Name), {position, record.Nummer}, list_->count());
  ShowCount();
  ResetDetails();
  EnableItem(kOrdnen, true);
  frame_.SecuritiesChanged();
}

void WatchlistDialog::Aendern() {
  const int row = SelectedRow();
  if (row < 0) return;
  const Row entry = rows_[static_cast<std::size_t>(row)];
  const int result = ChangeSecurity(this, home_, static_cast<int>(entry.position));
  if (result < kSecurityWrittenBase) return;
  const PapierRecord record = ReadSecurity(home_, entry.position);
  {
    const QSignalBlocker block(list_);
    delete list_->takeItem(row);
    rows_.erase(rows_.begin() + row);
  }
  Insert(FromCp1252(record.Name), entry, row);
  ResetDetails();
}

void WatchlistDialog::Loeschen() {
  const int row = SelectedRow();
  if (row < 0) return;
  if (RunMessageDialog(this, kBeopaLoeschen) != cmd::kOk) return;
  const Row entry = rows_[static_cast<std::size_t>(row)];
  FileDependents deps(home_, [this](std::int32_t nummer) { return frame_.ChildShowsSecurity(nummer); });
  DeleteSecurityResult result;
  {
    Hourglass hourglass;
    result = DeleteSecurity(home_, entry.position, deps);
  }
  if (result == DeleteSecurityResult::kHeldByPortfolio) {
    // Which portfolios, so that the user knows where to look.
    std::vector<std::string> lines;
    for (const std::string& name : PortfoliosHolding(home_, entry.nummer))
      lines.push_back("Depot: " + Cp1252ToUtf8(name));
    MessageDialogResource refusal{"BEOPA_LOESCHEN_INDEPOT",
                                  "Löschen nicht möglich",
                                  {"Dieses Papier kann derzeit nicht gelöscht werden, da es in einem Depot enthalten ist!",
                                   "Löschen Sie es zunächst aus dem Depot!"},
                                  {{cmd::kOk, "&OK", true}},
                                  MessageIcon::Stop};
    for (const std::string& line : lines) refusal.lines.push_back(line.c_str());
    RunMessageDialog(this, refusal);
    return;
  }
  if (result == DeleteSecurityResult::kShownInOpenChart) {
    RunMessageDialog(this, kBeopaLoeschenInKursgrafik);
    return;
  }
  {
    const QSignalBlocker block(list_);
    delete list_->takeItem(row);
    rows_.erase(rows_.begin() + row);
  }
  for (Row& r : rows_)
    if (r.position > entry.position) --r.position;
  ShowCount();
  ResetDetails();
  if (rows_.empty()) EnableItem(kOrdnen, false);
  frame_.SecuritiesChanged();
}

void WatchlistDialog::Ordnen() {
  RunReorder(this, home_);
  Hourglass hourglass;
  Fill();
}

void OpenWatchlist(MdiFrame& frame, const DataHome& home) {
  std::optional<Hourglass> hourglass(std::in_place);
  WatchlistDialog dialog(frame, home);
  hourglass.reset();
  dialog.Execute();
}

}  // namespace tresolin
