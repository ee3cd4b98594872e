/*
 * Maps a menu command id to its German help text through a constant table. MainFrame::MenuHelp
 * calls it for each highlighted item and takes an empty result to mean that no help is shown.
 */
#include "shell/menu_help.h"

#include <QHash>

namespace tresolin {

// The table is built on the first call and then shared by all later ones. Its keys are plain
// numbers that must equal the command ids of the menu: an id that does not match gives an empty
// text, not an error. Keep each key unique, because a later entry would replace an earlier one. Id
// 0 must stay out of the table, since MainFrame passes it when the menu closes and would otherwise
// go on treating help as shown.
QString MenuHelpText(int id) {
  static const QHash<int, const char*> texts = {
      {1, "Drucken des derzeit aktiven Kurs-/Depotfensters"},
      {6, "Druckereinstellungen ändern..."},
      {7, "Programmeinstellungen ändern..."},
      {106, "Beobachtete Papiere hinzufügen/ ändern/ löschen/ sortieren..."},
      {107, "Neue Kursgrafik definieren..."},
      {108, "Manuelle Kurserfassung starten..."},
      {109, "Beobachtete Papiere ausdrucken..."},
      {115, "Informationen zu Tresolin..."},
      {123, "BTX-Kurserfassung starten/ ändern/ löschen..."},
      {124, "Kurse aus einer CSV-Datei importieren..."},
      {125, "Kurse der Papiere aus dem Internet aktualisieren, Kursquellen ändern..."},
      {130, "Gespeichertes Depot öffnen/ hinzufügen/ umbenennen/ löschen..."},
      {141, "Gespeicherte Kursgrafik laden..."},
      {142, "Aktives Kursgrafikfenster unter altem Namen speichern"},
      {143, "Einstellungen des aktiven Kursgrafikfensters ändern..."},
      {144, "Statuszeile des aktiven Kursgrafikfensters ein-/ausblenden"},
      {145, "Aktives Kursgrafikfenster unter neuem Namen speichern..."},
      {146, "Beschriftung der Y-Achse des aktiven Kursgrafikfensters wechseln"},
      {147, "Aktives Kursgrafikfenster in Zwischenablage kopieren"},
      {150, "Einträge des aktiven Depots ändern..."},
      {151, "Papier zum aktiven Depot hinzukaufen..."},
      {152, "Einstellungen zum aktiven Depotfenster ändern..."},
      {153, "Papier des aktiven Depots verkaufen..."},
      {154, "Wert des aktiven Depotfensters aktualisieren"},
      {155, "Aktives Depotfenster in die Zwischenablage kopieren..."},
      {901, "Inhaltsverzeichnis der Hilfe zu Tresolin aufrufen"},
      {905, "Hilfe zur Windows Hilfe aufrufen"},
      {906, "Handbuch zu Tresolin aufrufen"},
      {24335, "Untergeordnete Symbole anordnen"},
      {24336, "Untergeordnete Fenster nebeneinander anordnen"},
      {24337, "Untergeordnete Fenster überlappend anordnen"},
      {24338, "Alle untergeordneten Fenster schließen"},
      {24340, "Tresolin beenden"},
  };
  // Looking up with find leaves the table unchanged for unknown ids. The texts hold umlauts as
  // UTF-8 and are decoded on the way out.
  auto it = texts.find(id);
  return it == texts.end() ? QString() : QString::fromUtf8(it.value());
}

}  // namespace tresolin
