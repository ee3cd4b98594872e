// Every dialog, built from its resource as the program builds it, is wide enough for its whole
// caption in the title bar, and the room it gains moves none of its controls; its OK, cancel and
// help buttons read in full; colons meant to stand in line do so in the dialog's own font.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QFontMetrics>
#include <QLabel>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>

#include "framework/dialog.h"
#include "framework/testing/gui_harness.h"
#include "ui_BEOBACHTETE_PAPIERE.h"
#include "ui_BEOPA_ORDNEN.h"
#include "ui_BTX_BESCHR.h"
#include "ui_BTX_BESCHR_AENDERN.h"
#include "ui_BTX_BESCHR_DATUM.h"
#include "ui_BTX_BESCHR_KURS.h"
#include "ui_BTX_BESCHR_SPEICHERN.h"
#include "ui_BTX_KURSEING.h"
#include "ui_BTX_KURSE_TESTEN.h"
#include "ui_BTX_KURSE_TESTEN_KURSFEHLER.h"
#include "ui_BTX_KURS_UEBERFLUESSIG.h"
#include "ui_BTX_LESEN_ERGEBNIS.h"
#include "ui_BTX_LESEN_ERGEBNIS_FEHLER.h"
#include "ui_BTX_ZEILENNR_ANPASSEN.h"
#include "ui_CSV_IMPORT.h"
#include "ui_CSV_IMPORT_ERGEBNIS.h"
#include "ui_DATUM_EINGEBEN.h"
#include "ui_DEPOT_BENENNEN.h"
#include "ui_DEPOT_EDIT.h"
#include "ui_DEPOT_EINSTELLUNGEN.h"
#include "ui_DEPOT_KOPIEREN.h"
#include "ui_DEPOT_PAPIER_KAUFEN.h"
#include "ui_DEPOT_PAPIER_VERKAUFEN.h"
#include "ui_DEPOT_VERKAUFERLOES.h"
#include "ui_GESPEICHERTE_DEPOTS.h"
#include "ui_INFO.h"
#include "ui_KURSDARSTELLUNG.h"
#include "ui_KURSEINGABE.h"
#include "ui_KURSE_ERGEBNIS.h"
#include "ui_KURSE_LADEN.h"
#include "ui_KURSGR_LADEN.h"
#include "ui_KURSGR_SPEICHERN.h"
#include "ui_KURSGR_WODRUCKEN.h"
#include "ui_KURSQUELLE.h"
#include "ui_KURSQUELLEN.h"
#include "ui_MEMOFELDEINGABE.h"
#include "ui_PAPIERAENDERN_AKTIE.h"
#include "ui_PAPIERAENDERN_FOND.h"
#include "ui_PAPIERAENDERN_OPTION.h"
#include "ui_PAPIERAUFNAHME_AKTIE.h"
#include "ui_PAPIERAUFNAHME_ART.h"
#include "ui_PAPIERAUFNAHME_FOND.h"
#include "ui_PAPIERAUFNAHME_OPTION.h"
#include "ui_PAPIERE_DRUCKEN.h"
#include "ui_PRINTABBRUCHDIALOG.h"
#include "ui_PROGRAMMEINSTELLUNGEN.h"

namespace tresolin {
namespace {

template <class Form>
class Built : public Dialog {
 public:
  explicit Built(const QString& name) : Dialog(name, nullptr) { SetUp(form_); }

 private:
  Form form_;
};

using Factory = std::function<std::unique_ptr<Dialog>()>;

// Every dialog resource by its name.
const std::map<QString, Factory>& AllDialogs() {
  static const std::map<QString, Factory> all = {
#define DIALOG(NAME) {#NAME, [] { return std::make_unique<Built<Ui::NAME>>(#NAME); }},
      DIALOG(BEOBACHTETE_PAPIERE) DIALOG(BEOPA_ORDNEN) DIALOG(BTX_BESCHR) DIALOG(BTX_BESCHR_AENDERN) DIALOG(
          BTX_BESCHR_DATUM) DIALOG(BTX_BESCHR_KURS) DIALOG(BTX_BESCHR_SPEICHERN) DIALOG(BTX_KURSEING)
          DIALOG(BTX_KURSE_TESTEN) DIALOG(BTX_KURSE_TESTEN_KURSFEHLER) DIALOG(BTX_KURS_UEBERFLUESSIG)
              DIALOG(BTX_LESEN_ERGEBNIS) DIALOG(BTX_LESEN_ERGEBNIS_FEHLER) DIALOG(BTX_ZEILENNR_ANPASSEN)
                  DIALOG(CSV_IMPORT) DIALOG(CSV_IMPORT_ERGEBNIS) DIALOG(KURSE_ERGEBNIS) DIALOG(KURSE_LADEN)
                      DIALOG(KURSQUELLE) DIALOG(KURSQUELLEN) DIALOG(DATUM_EINGEBEN) DIALOG(DEPOT_BENENNEN)
                          DIALOG(DEPOT_EDIT) DIALOG(DEPOT_EINSTELLUNGEN) DIALOG(DEPOT_KOPIEREN) DIALOG(
                              DEPOT_PAPIER_KAUFEN) DIALOG(DEPOT_PAPIER_VERKAUFEN) DIALOG(DEPOT_VERKAUFERLOES)
                              DIALOG(GESPEICHERTE_DEPOTS) DIALOG(INFO) DIALOG(KURSDARSTELLUNG)
                                  DIALOG(KURSEINGABE) DIALOG(KURSGR_LADEN) DIALOG(KURSGR_SPEICHERN)
                                      DIALOG(KURSGR_WODRUCKEN) DIALOG(MEMOFELDEINGABE)
                                          DIALOG(PAPIERAENDERN_AKTIE) DIALOG(PAPIERAENDERN_FOND)
                                              DIALOG(PAPIERAENDERN_OPTION) DIALOG(PAPIERAUFNAHME_AKTIE)
                                                  DIALOG(PAPIERAUFNAHME_ART) DIALOG(PAPIERAUFNAHME_FOND)
                                                      DIALOG(PAPIERAUFNAHME_OPTION) DIALOG(PAPIERE_DRUCKEN)
                                                          DIALOG(PRINTABBRUCHDIALOG)
                                                              DIALOG(PROGRAMMEINSTELLUNGEN)
#undef DIALOG
  };
  return all;
}

// Shows the dialog and returns where its controls are.
std::map<int, QRect> ShowAndPlace(Dialog& dialog) {
  dialog.show();
  testing::ProcessEvents();
  std::map<int, QRect> places;
  for (int id : dialog.ItemIds()) places[id] = dialog.Item(id)->geometry();
  return places;
}

TEST(DialogCaptionTest, EveryDialogShowsItsWholeCaptionAndKeepsItsControlsInPlace) {
  testing::EnsureApplication();
  QStringList resources = QDir(TRESOLIN_DIALOG_DIR).entryList({"*.ui"}, QDir::Files);
  resources.replaceInStrings(".ui", "");
  QStringList built;
  for (const auto& [name, make] : AllDialogs()) built.append(name);
  resources.sort();
  ASSERT_EQ(built.join(" ").toStdString(), resources.join(" ").toStdString());

  for (const auto& [name, make] : AllDialogs()) {
    SCOPED_TRACE(name.toStdString());
    // The same dialog without a caption shows at the width its controls alone need.
    std::unique_ptr<Dialog> bare = make();
    bare->setWindowTitle("");
    const std::map<int, QRect> bare_places = ShowAndPlace(*bare);

    std::unique_ptr<Dialog> dialog = make();
    ASSERT_FALSE(dialog->windowTitle().isEmpty());
    const std::map<int, QRect> places = ShowAndPlace(*dialog);
    EXPECT_GE(dialog->width(), dialog->CaptionWidth()) << dialog->windowTitle().toStdString();
    EXPECT_GE(dialog->width(), bare->width());
    EXPECT_EQ(dialog->height(), bare->height());
    for (const auto& [id, place] : places) {
      const QRect& before = bare_places.at(id);
      EXPECT_EQ(place, before) << "control " << id << " moved from " << before.x() << "," << before.y() << " "
                               << before.width() << "x" << before.height();
    }
  }
}

// A button reading "O" or "H" says nothing to a user: the OK, cancel and help buttons carry their
// whole word, whatever letter they keep.
TEST(DialogCaptionTest, TheOkCancelAndHelpButtonsReadInFull) {
  testing::EnsureApplication();
  for (const auto& [name, make] : AllDialogs()) {
    std::unique_ptr<Dialog> dialog = make();
    for (int id : {1, 2, 998}) {
      auto* button = dialog->Control<QAbstractButton>(id);
      if (button == nullptr || button->text().isEmpty()) continue;  // a picture alone
      EXPECT_GE(QString(button->text()).remove('&').size(), 2)
          << name.toStdString() << " button " << id << " reads \"" << button->text().toStdString() << "\"";
    }
  }
}

// Where the colon after a label's words ends, in dialog coordinates: in the label's own text, or in
// the colon beside it.
int ColonEnd(Dialog& dialog, const QString& label_name) {
  auto* label = dialog.findChild<QLabel*>(label_name);
  if (label == nullptr) {
    ADD_FAILURE() << "no " << label_name.toStdString();
    return -1;
  }
  QLabel* colon =
      label->text().contains(':') ? label : dialog.findChild<QLabel*>("colon_" + label_name.section('_', 1));
  if (colon == nullptr) {
    ADD_FAILURE() << label_name.toStdString() << " has no colon";
    return -1;
  }
  const QString text = QString(colon->text()).remove('&');
  const QFontMetrics metrics(colon->font());
  const QRect room = colon->contentsRect();
  const int start =
      colon->alignment() & Qt::AlignRight ? room.right() + 1 - metrics.horizontalAdvance(text) : room.left();
  const int end = start + metrics.horizontalAdvance(text.left(text.indexOf(':') + 1));
  return colon->mapTo(&dialog, QPoint(end, 0)).x();
}

// Blanks before a colon lined it up with the colon of the column's widest label in a font of fixed
// pitch; in the dialog's own font the layout lines it up.
TEST(DialogCaptionTest, PaddedColonsStandInLineWithTheWidestLabelsColon) {
  testing::EnsureApplication();
  const QStringList aktie{"label_102", "label_103", "label_104"};
  const QStringList fond = aktie + QStringList{"label_106"};
  const QStringList option = aktie + QStringList{"label_106", "label_107", "label_108"};
  const struct {
    QString dialog, label;
    QStringList others;
  } cases[] = {
      {"BEOBACHTETE_PAPIERE", "label_113", {"label_112"}}, {"PAPIERAUFNAHME_AKTIE", "label_105", aktie},
      {"PAPIERAUFNAHME_FOND", "label_105", fond},          {"PAPIERAUFNAHME_OPTION", "label_105", option},
      {"PAPIERAENDERN_AKTIE", "label_105", aktie},         {"PAPIERAENDERN_FOND", "label_105", fond},
      {"PAPIERAENDERN_OPTION", "label_105", option},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dialog.toStdString());
    std::unique_ptr<Dialog> dialog = AllDialogs().at(c.dialog)();
    dialog->show();
    testing::ProcessEvents();
    int widest = 0;
    for (const QString& other : c.others) widest = std::max(widest, ColonEnd(*dialog, other));
    EXPECT_NEAR(ColonEnd(*dialog, c.label), widest, 1);
  }
}

}  // namespace
}  // namespace tresolin
