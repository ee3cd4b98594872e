/*
 * Holds the main menu and the keyboard shortcuts as two constant tables, linked by command number.
 * Each table is built on the first call of its function, and later calls return the same vector. A
 * shortcut is written twice, as text after the tab in the menu and as a key in the accelerator
 * table, so both must change together.
 */
#include "resources/main_menu.h"

namespace tresolin {

// Popup order matters: kWindowListPopup is 4, which counted from zero is "&Fenster", so a popup
// inserted before it means raising that constant.
const std::vector<MenuPopupResource>& MainMenuResource() {
  static const std::vector<MenuPopupResource> menu = {
      {"&Datei",
       {{1, "&Drucken", true},
        {6, "Drucker &einrichten..."},
        {0},
        {7, "&Programmeinstellungen..."},
        {0},
        {24340, "&Beenden"}}},
      {"&Erfassung",
       {{123, "&BTX-Kurserfassung...\tSTRG+B"},
        {108, "&Manuelle Kurseingabe\tSTRG+M"},
        {0},
        {106, "Beobachtete &Papiere...\tSTRG+P"},
        {109, "Papiere &drucken..."},
        {0},
        {124, "CSV-&Import..."},
        {125, "Kurse aus dem I&nternet..."}}},
      {"&Kursgrafik",
       {{107, "&Neu..."},
        {141, "&Gespeicherte Grafiken...\tSTRG+G"},
        {142, "&Speichern", true},
        {145, "Speichern &unter...", true},
        {147, "&Kopieren\tSTRG+EINFG", true},
        {0},
        {143, "&Einstellungen ändern...", true},
        {.id = 144, .text = "Status&zeile", .greyed = true, .checked = true, .checkable = true},
        {146, "&Y-Achse wechseln", true}}},
      {"De&pot",
       {{130, "&Gespeicherte Depots...\tSTRG+D"},
        {0},
        {150, "Einträge &bearbeiten...", true},
        {151, "&Papierkauf...\tSTRG+K", true},
        {153, "Papier&verkauf...\tSTRG+V", true},
        {0},
        {155, "&Kopieren", true},
        {154, "&Aktualisieren\tF5", true},
        {152, "&Einstellungen...", true}}},
      {"&Fenster",
       {{24336, "&Nebeneinander"},
        {24337, "&Überlappend"},
        {24335, "&Symbole anordnen"},
        {24338, "&Alle schließen"}}},
      {"&Hilfe",
       {{901, "Inde&x\tF1"},
        {905, "&Hilfe verwenden"},
        {906, "H&andbuch"},
        {0},
        {115, "&Info über Tresolin..."}}},
  };
  // The reference stays valid after the call because the vector is static.
  return menu;
}

// Commands repeat menu ids: Ctrl+B gives 123, the id of "&BTX-Kurserfassung...". Entries carry no
// greyed state, although 151 (Ctrl+K), for one, starts greyed in the menu.
const std::vector<AcceleratorResource>& AcceleratorsResource() {
  // F1 has no entry: the index is reached through the menu and the tool bar only.
  static const std::vector<AcceleratorResource> table = {
      {Qt::CTRL | Qt::Key_B, 123}, {Qt::CTRL | Qt::Key_M, 108},      {Qt::CTRL | Qt::Key_P, 106},
      {Qt::CTRL | Qt::Key_G, 141}, {Qt::CTRL | Qt::Key_D, 130},      {Qt::CTRL | Qt::Key_K, 151},
      {Qt::CTRL | Qt::Key_V, 153}, {Qt::CTRL | Qt::Key_Insert, 147}, {QKeyCombination(Qt::Key_F5), 154},
  };
  return table;
}

}  // namespace tresolin
