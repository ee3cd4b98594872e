// Every dialog, built from its resource as the program builds it, is wide enough for its whole
// caption in the title bar, and the room it gains moves none of its controls.
#include <gtest/gtest.h>

#include <QDir>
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

}  // namespace
}  // namespace tresolin
