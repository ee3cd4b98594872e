// The message dialogs of price capture.
#pragma once

#include <QString>

#include "framework/message_dialog.h"

namespace tresolin::btx_messages {

extern const MessageDialogResource kLoeschwarnung;          // BTX_BESCHR_LOESCHWARNUNG
extern const MessageDialogResource kTextfileZuGross;        // BTX_TEXTFILEZUGROSS
extern const MessageDialogResource kDatumFehler;            // BTX_BESCHR_DATUMFEHLER
extern const MessageDialogResource kUngueltigerKurs;        // BTX_UNGUELTIGER_KURS
extern const MessageDialogResource kReferenzMehrdeutig;     // BTX_REFERENZ_MEHRDEUTIG
extern const MessageDialogResource kZeilennummerFest;       // BTX_ZEILENNUMMER_MUSSFESTBLEIBEN
extern const MessageDialogResource kBekannterName;          // BEKANNTER_NAME
extern const MessageDialogResource kPapierBekannt;          // BTX_PAPIER_BEKANNT
inline constexpr int kPapierNeuAufnehmen = 101;             // its answer "&Neu": create the security
extern const MessageDialogResource kZuvielePapiere;         // ZUVIELE_PAPIERE
extern const MessageDialogResource kKurstestSinnlos;        // BTX_KURSTEST_SINNLOS
extern const MessageDialogResource kKeinKursfehler;         // BTX_KEINKURSFEHLER
extern const MessageDialogResource kDatumProbleme;          // BTX_DATUMFEHLER
extern const MessageDialogResource kKeinDatumfehler;        // BTX_KEINDATUMFEHLER
extern const MessageDialogResource kZuvieleBeschreibungen;  // BTX_ZUVIELE_BESCHREIBUNGEN

// BTX_KURSEING_FEHLER with its field 101: "Papiername fehlt!" or "Korrekturfaktor fehlerhaft!".
void ShowKursEingabeFehler(QWidget* parent, const char* what);

// A captured file that cannot be read: names it, and nothing else happens.
void ShowUnreadableFile(QWidget* parent, const QString& path);

}  // namespace tresolin::btx_messages
