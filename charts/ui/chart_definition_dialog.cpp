/*
 * Lets the user put together a chart definition and accepts it only when it can be drawn. The
 * constructor fills the controls from the definition; after that, adding, removing and dating
 * change the definition at once, while the check boxes and the display mode are read only in Ok.
 * The rows of the chosen list and the used slots of Papiere stand in the same order, and Hinzu and
 * Zurueck change both together. RunChartDefinitionDialog hands the dialog a working copy, so a
 * cancelled dialog leaves the caller's definition alone.
 */
#include "charts/ui/chart_definition_dialog.h"

#include <QAbstractButton>
#include <QListWidget>

#include "charts/core/chart_series.h"
#include "framework/ask_datum.h"
#include "framework/beep.h"
#include "framework/commands.h"
#include "framework/cp1252.h"
#include "framework/hourglass.h"
#include "framework/message_dialog.h"
#include "store/core/master_file.h"
#include "store/core/price_file.h"
#include "store/core/settings.h"
#include "ui_KURSDARSTELLUNG.h"

namespace tresolin {
namespace {

// Shown by Hinzu both for a security with fewer than two prices and for a name that yields no
// number.
const MessageDialogResource kZuwenigKurse{"KURSGR_ZUWENIGKURSE",
                                          "Zuwenig Kurse",
                                          {"Kursdarstellung nicht möglich!", "Für dieses Papier sind die",
                                           "mindestens notwendigen zwei", "Kurse noch nicht vorhanden!"},
                                          {{1, "&OK", true}},
                                          MessageIcon::Stop};
const MessageDialogResource kZuwenigPapiere{
    "KURSGR_ZUWENIGPAPIERE",
    "Datumprobleme",
    {"Für die Darstellung", " 'relativ zum 1.Papier' ", "müssen mindestens 2 Papiere ausgewählt werden!"},
    {{1, "&OK", true}},
    MessageIcon::Stop};
const MessageDialogResource kDatumProbleme{
    "KURSGR_DATUMPROBLEME",
    "Datumprobleme",
    {"Es gibt Probleme mit dem", "angegebenen Datumbereich!", "Für mindestens ein Papier ist das",
     "Startdatum größer dem Enddatum!"},
    {{1, "&OK", true}},
    MessageIcon::Stop};

QString DateText(const Datum& d, const char* open_text) {
  return IsOpenDatum(d) ? QString::fromUtf8(open_text) : QString::fromStdString(FormatDatum(d));
}

// For the order checks an open start counts as the year 1 and an open end as the year 3000.
Datum Comparable(const Datum& d, std::int16_t open_year) {
  return IsOpenDatum(d) ? Datum{1, 1, open_year} : d;
}

}  // namespace

// The dialog keeps references to home, profile and definition, so all three must outlive it.
ChartDefinitionDialog::ChartDefinitionDialog(QWidget* parent, const DataHome& home, Profile& profile,
                                             GrafikDefinition& definition, bool new_chart)
    : Dialog("KURSDARSTELLUNG", parent, kHelpContext), home_(home), profile_(profile), d_(definition) {
  Ui::KURSDARSTELLUNG ui;
  SetUp(ui);
  // The hidden buttons behind the date labels are pressed through the labels' mnemonics.
  for (int id : {kStartButton, kEndButton}) Control<QAbstractButton>(id)->setShortcut(QKeySequence());
  // Check boxes and radio buttons are as wide as their texts, which is where a click takes.
  for (int id : {kTage30, kTage90, kTage200, kDurchschn, kMulYAchse, kAbsolut, kRelativStart, kRelativErstes})
    Item(id)->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
  NameValueByCaption(kStartText, ItemText(kStartLabel));
  NameValueByCaption(kEndText, ItemText(kEndLabel));

  Hourglass hourglass;
  auto* watched = Control<QListWidget>(kBeobachtet);
  watched->setSortingEnabled(true);
  // The names come from the number file, the same file "&hinzu" looks the number up in.
  for (const std::string& name : AllSecurityNames(home_))
    if (!name.empty()) watched->addItem(FromCp1252(name));
  watched->sortItems();

  // Must come before the controls are set, since they are filled from d_ below. For a new chart
  // whatever the caller passed in is dropped.
  if (new_chart) {
    const ChartDialogDefaults defaults = ReadChartDialogDefaults(profile_);
    d_ = GrafikDefinition{};
    d_.Tage30 = defaults.tage30;
    d_.Tage90 = defaults.tage90;
    d_.Tage200 = defaults.tage200;
    d_.Durchschn = defaults.durchschn;
    d_.MulYAchse = defaults.mulyachse;
    // Only the low byte of the stored number counts, so 257 is read as 1. A value that is neither
    // relative mode checks kAbsolut below.
    d_.Darstellung = static_cast<DisplayMode>(defaults.darstellung & 0xFF);
  }
  SetChecked(kTage30, d_.Tage30 != 0);
  SetChecked(kTage90, d_.Tage90 != 0);
  SetChecked(kTage200, d_.Tage200 != 0);
  SetChecked(kDurchschn, d_.Durchschn != 0);
  SetChecked(kMulYAchse, d_.MulYAchse != 0);
  SetChecked(d_.Darstellung == DisplayMode::kPercentOfStart   ? kRelativStart
             : d_.Darstellung == DisplayMode::kPercentOfFirst ? kRelativErstes
                                                              : kAbsolut,
             true);
  ShowDates();
  auto* chosen = Control<QListWidget>(kDarzustellen);
  // Empty slots hold -1. Row j of the list matches Papiere[j] only while the used slots stand
  // without gaps from 0 on.
  for (int i = 0; i < kMaxChartSecurities; ++i) {
    const std::int16_t nummer = d_.Papiere[static_cast<std::size_t>(i)];
    if (nummer != -1) chosen->addItem(FromCp1252(SecurityName(home_, nummer)));
  }
  // Selecting a row comes before UpdateButtons, which enables kHinzu only when there is a current
  // item.
  if (watched->count() > 0) watched->setCurrentRow(0);
  UpdateButtons();
  watched->setFocus();
}

// The label, the text and the hidden button of a date all lead to the same handler, and a double
// click in a list does the same as the button for that list.
const MessageMap<ChartDefinitionDialog>& ChartDefinitionDialog::Map() {
  using N = tresolin::Notify;
  static const MessageMap<ChartDefinitionDialog> map{{
      {kBeobachtet, N::SelChange, &ChartDefinitionDialog::UpdateButtons},
      {kDarzustellen, N::SelChange, &ChartDefinitionDialog::UpdateButtons},
      {kBeobachtet, N::DoubleClicked, &ChartDefinitionDialog::Hinzu},
      {kDarzustellen, N::DoubleClicked, &ChartDefinitionDialog::Zurueck},
      {kHinzu, N::Clicked, &ChartDefinitionDialog::Hinzu},
      {kZurueck, N::Clicked, &ChartDefinitionDialog::Zurueck},
      {kStartLabel, N::Clicked, &ChartDefinitionDialog::AskStart},
      {kStartText, N::Clicked, &ChartDefinitionDialog::AskStart},
      {kStartButton, N::Clicked, &ChartDefinitionDialog::AskStart},
      {kEndLabel, N::Clicked, &ChartDefinitionDialog::AskEnd},
      {kEndText, N::Clicked, &ChartDefinitionDialog::AskEnd},
      {kEndButton, N::Clicked, &ChartDefinitionDialog::AskEnd},
      {cmd::kOk, N::Clicked, &ChartDefinitionDialog::Ok},
  }};
  return map;
}

bool ChartDefinitionDialog::Dispatch(int id, tresolin::Notify what) {
  return Map().Dispatch(*this, id, what);
}

// Depends on both list selections and on AnzahlPapiere, so it must run again after each change of
// the count. Item 1 stays disabled until a security is chosen.
void ChartDefinitionDialog::UpdateButtons() {
  EnableItem(kHinzu, Control<QListWidget>(kBeobachtet)->currentItem() != nullptr && d_.AnzahlPapiere < 4);
  EnableItem(kZurueck, Control<QListWidget>(kDarzustellen)->currentItem() != nullptr);
  EnableItem(1, d_.AnzahlPapiere != 0);
}

void ChartDefinitionDialog::ShowDates() {
  SetItemText(kStartText, DateText(d_.Startdatum, "erstes    "));
  SetItemText(kEndText, DateText(d_.Enddatum, "letztes   "));
}

void ChartDefinitionDialog::Hinzu() {
  QListWidgetItem* item = Control<QListWidget>(kBeobachtet)->currentItem();
  // Checked here as well as in UpdateButtons, because a double click arrives without going through
  // the button: with four securities chosen it only beeps.
  if (d_.AnzahlPapiere >= 4 || item == nullptr) {
    Beep();
    return;
  }
  std::optional<std::int32_t> nummer;
  // The number stays empty when the text has no CP1252 form or the name is not found; both cases
  // end in the message below.
  if (std::optional<std::string> name = ToCp1252(item->text())) nummer = SecurityNumberOfName(home_, *name);
  if (!nummer || PriceCount(home_, *nummer) < 2) {
    RunMessageDialog(this, kZuwenigKurse);
    return;
  }
  auto* chosen = Control<QListWidget>(kDarzustellen);
  chosen->addItem(item->text());
  chosen->setCurrentRow(chosen->count() - 1);
  // AnzahlPapiere is the first free slot: with two securities in slots 0 and 1, the new one goes
  // to slot 2. Nothing here looks for duplicates, so one security can fill two slots.
  d_.Papiere[d_.AnzahlPapiere] = static_cast<std::int16_t>(*nummer);
  ++d_.AnzahlPapiere;
  // Needed after the count has changed; a call caused by the new selection above still saw the old
  // one.
  UpdateButtons();
}

void ChartDefinitionDialog::Zurueck() {
  auto* chosen = Control<QListWidget>(kDarzustellen);
  const int j = chosen->currentRow();
  if (d_.AnzahlPapiere == 0 || j < 0 || j >= d_.AnzahlPapiere) {
    Beep();
    return;
  }
  delete chosen->takeItem(j);
  // Closes the gap so that slots and rows keep matching. The last step reads slot 4, which exists
  // beyond the four usable ones and holds -1. Removing row 0 from 7, 9, 12, -1, -1 leaves 9, 12,
  // -1, -1, -1.
  for (int k = j; k < 4; ++k)
    d_.Papiere[static_cast<std::size_t>(k)] = d_.Papiere[static_cast<std::size_t>(k) + 1];
  d_.Papiere[4] = -1;
  --d_.AnzahlPapiere;
  // The row that moved up is selected, or the new last one, so repeated clicks can empty the list.
  if (chosen->count() > 0) chosen->setCurrentRow(std::min(j, chosen->count() - 1));
  UpdateButtons();
}

void ChartDefinitionDialog::AskStart() {
  const Datum answer = AskDatum(this, IsOpenDatum(d_.Startdatum) ? Datum{} : d_.Startdatum);
  // An answer with a year below 1 leaves the date as it is; this is tested before an open answer
  // is turned into the open start.
  if (answer.Jahr < 1) return;
  const Datum start = IsOpenDatum(answer) ? OpenStartDatum() : answer;
  // A start that is not before the end is dropped without a message, and ShowDates shows the old
  // one again. With an end of 31.12.1999, a start of 1.2.2000 is refused; with an open end it is
  // taken.
  if (DatumBefore(Comparable(start, 1), Comparable(d_.Enddatum, kOpenEndJahr))) d_.Startdatum = start;
  ShowDates();
}

void ChartDefinitionDialog::AskEnd() {
  const Datum answer = AskDatum(this, IsOpenDatum(d_.Enddatum) ? Datum{} : d_.Enddatum);
  if (answer.Jahr < 1) return;
  const Datum end = IsOpenDatum(answer) ? OpenEndDatum() : answer;
  // The same check from the other side: an open start counts as 1.1.1, so it does not hold back an
  // ordinary end date.
  if (DatumBefore(Comparable(d_.Startdatum, 1), Comparable(end, kOpenEndJahr))) d_.Enddatum = end;
  ShowDates();
}

// The dialog ends only if both checks pass; after either message it stays open with the entries
// kept.
void ChartDefinitionDialog::Ok() {
  d_.Tage30 = IsChecked(kTage30);
  d_.Tage90 = IsChecked(kTage90);
  d_.Tage200 = IsChecked(kTage200);
  d_.Durchschn = IsChecked(kDurchschn);
  d_.MulYAchse = IsChecked(kMulYAchse);
  d_.Darstellung = IsChecked(kRelativErstes)  ? DisplayMode::kPercentOfFirst
                   : IsChecked(kRelativStart) ? DisplayMode::kPercentOfStart
                                              : DisplayMode::kAbsolute;
  // In this mode the first security is only the base and gets no curve, so a single one would
  // leave nothing to draw.
  if (d_.Darstellung == DisplayMode::kPercentOfFirst && d_.AnzahlPapiere < 2) {
    RunMessageDialog(this, kZuwenigPapiere);
    return;
  }
  // Only the five options and the display mode become the defaults for new charts, not the
  // securities or the dates. They are written before the period check, so they stay stored even if
  // that check fails and the user then cancels.
  ChartDialogDefaults defaults;
  defaults.tage30 = d_.Tage30;
  defaults.tage90 = d_.Tage90;
  defaults.tage200 = d_.Tage200;
  defaults.durchschn = d_.Durchschn;
  defaults.mulyachse = d_.MulYAchse;
  defaults.darstellung = static_cast<int>(d_.Darstellung);
  WriteChartDialogDefaults(profile_, defaults);
  // The dates entered may be open or fit one another and still give no usable period, so the check
  // takes the effective dates. If either is still open, or the start is not before the end, the
  // message appears.
  const ChartPeriod period = EffectivePeriod(home_, d_);
  if (!IsOpenDatum(period.EffStart) && !IsOpenDatum(period.EffEnde) &&
      DatumBefore(period.EffStart, period.EffEnde)) {
    EndDialog(1);
    return;
  }
  RunMessageDialog(this, kDatumProbleme);
}

bool RunChartDefinitionDialog(QWidget* parent, const DataHome& home, Profile& profile,
                              GrafikDefinition& definition, bool new_chart) {
  // The dialog changes the caller's definition only when it ends with OK.
  GrafikDefinition working = definition;
  // The dialog refers to the working copy, which is declared first and so outlives it.
  ChartDefinitionDialog dialog(parent, home, profile, working, new_chart);
  if (dialog.Execute() != 1) return false;
  definition = working;
  return true;
}

}  // namespace tresolin
