// The command numbers that menu items, accelerators and tool bar buttons send. Dialog results
// and control ids live with their dialogs.
#pragma once

namespace tresolin::cmd {

inline constexpr int kDrucken = 1;
inline constexpr int kDruckerEinrichten = 6;
inline constexpr int kProgrammeinstellungen = 7;
inline constexpr int kBeobachtetePapiere = 106;
inline constexpr int kNeueKursgrafik = 107;
inline constexpr int kManuelleKurseingabe = 108;
inline constexpr int kPapiereDrucken = 109;
inline constexpr int kInfo = 115;
inline constexpr int kBtxKurserfassung = 123;
inline constexpr int kCsvImport = 124;
inline constexpr int kKurseAusDemInternet = 125;
inline constexpr int kGespeicherteDepots = 130;
inline constexpr int kGespeicherteGrafiken = 141;
inline constexpr int kGrafikSpeichern = 142;
inline constexpr int kGrafikEinstellungen = 143;
inline constexpr int kGrafikStatuszeile = 144;
inline constexpr int kGrafikSpeichernUnter = 145;
inline constexpr int kGrafikYAchse = 146;
inline constexpr int kGrafikKopieren = 147;
inline constexpr int kDepotEintraege = 150;
inline constexpr int kDepotKauf = 151;
inline constexpr int kDepotEinstellungen = 152;
inline constexpr int kDepotVerkauf = 153;
inline constexpr int kDepotAktualisieren = 154;
inline constexpr int kDepotKopieren = 155;
inline constexpr int kHilfeIndex = 901;
inline constexpr int kHilfeVerwenden = 905;
inline constexpr int kHandbuch = 906;
inline constexpr int kSymboleAnordnen = 24335;
inline constexpr int kNebeneinander = 24336;
inline constexpr int kUeberlappend = 24337;
inline constexpr int kAlleSchliessen = 24338;
inline constexpr int kBeenden = 24340;

// Dialog results shared by every dialog.
inline constexpr int kOk = 1;
inline constexpr int kCancel = 2;
// The "&Hilfe" button of every dialog.
inline constexpr int kHelpButton = 998;

}  // namespace tresolin::cmd
