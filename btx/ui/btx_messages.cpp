/*
 * Holds the message boxes of the BTX dialogs, with texts, buttons and icon as data. Messages with
 * fixed wording are constants that a caller hands to RunMessageDialog, comparing the returned
 * button number where there is a choice. The two functions at the end build their message on each
 * call, because one of its lines is known only at run time.
 */
#include "btx/ui/btx_messages.h"

#include <QLabel>
#include <string>

namespace tresolin::btx_messages {

namespace {
// Shared by the messages that merely need acknowledging. It stands above them because objects of
// one source file are initialised in the order of their definition, and the constants below copy
// it.
const MessageButton kOk{1, "&OK", true};
}

// BtxDescriptionList::Delete goes on only when OK comes back; any other result leaves the
// description in place. Unlike in kOk, the true flag sits on Abbruch here.
const MessageDialogResource kLoeschwarnung{"BTX_BESCHR_LOESCHWARNUNG",
                                           "BTX-Beschreibung löschen",
                                           {"Durch das Löschen", "geht die gesamte Beschreibung verloren!"},
                                           {{1, "&OK"}, {2, "&Abbruch", true}},
                                           MessageIcon::Warning};
// A warning rather than a stop: the text announces that lines at the end are cut off, not that the
// file is refused. It is the only message here with a &Hilfe button.
const MessageDialogResource kTextfileZuGross{
    "BTX_TEXTFILEZUGROSS",
    "Textfile zu groß",
    {"Das Textfile ist zu groß!", "Am Ende werden einige Zeilen abgeschnitten."},
    {kOk, {998, "&Hilfe"}},
    MessageIcon::Warning,
    241};
// Concerns a text without a correct date. Not to be mixed up with kDatumProbleme, whose resource
// name BTX_DATUMFEHLER differs from this one only by the missing BESCHR part.
const MessageDialogResource kDatumFehler{"BTX_BESCHR_DATUMFEHLER",
                                         "Fehler in Datum",
                                         {"Es ist kein korrektes Datum enthalten!"},
                                         {kOk},
                                         MessageIcon::Stop};
const MessageDialogResource kUngueltigerKurs{"BTX_UNGUELTIGER_KURS",
                                             "Kursfehler",
                                             {"Der ausgewählte Text enthält keinen gültigen Kurs!"},
                                             {kOk},
                                             MessageIcon::Stop};
// Leaves the user two ways out, another reference text or a fixed line number. kZeilennummerFest
// has the same title but tells that the line number has to stay fixed.
const MessageDialogResource kReferenzMehrdeutig{
    "BTX_REFERENZ_MEHRDEUTIG",
    "Referenz mehrdeutig",
    {"Der gewählte Referenztext ist mehrdeutig!",
     "Wählen Sie einen anderen Text oder setzen Sie die Zeilennummer fest!"},
    {kOk},
    MessageIcon::Stop};
const MessageDialogResource kZeilennummerFest{
    "BTX_ZEILENNUMMER_MUSSFESTBLEIBEN",
    "Referenz mehrdeutig",
    {"Der gewählte Referenztext ist mehrdeutig!", "Aus diesem Grunde muß die Zeilennummer fest bleiben!"},
    {kOk},
    MessageIcon::Stop};
const MessageDialogResource kBekannterName{"BEKANNTER_NAME",
                                           "Name schon vorhanden",
                                           {"Dieser Name ist schon", "vorhanden !", "Anderen Namen wählen!"},
                                           {kOk},
                                           MessageIcon::Stop};
// Asks about a security name that is not known yet. Both buttons stand for an action, so the
// caller has to tell kPapierNeuAufnehmen from 103; there is no Abbruch among them.
const MessageDialogResource kPapierBekannt{"BTX_PAPIER_BEKANNT",
                                           "Info",
                                           {"Papiername ist noch unbekannt!", "Neu aufnehmen oder ändern!"},
                                           {{kPapierNeuAufnehmen, "&Neu", true}, {103, "&Ändern"}},
                                           MessageIcon::Question};
// The limit of 10000 is part of the wording, so a changed limit needs a changed text as well.
const MessageDialogResource kZuvielePapiere{
    "ZUVIELE_PAPIERE",
    "Zuviele Papiere",
    {"Es kann kein weiteres Papier", "aufgenommen werden!", "Es werden bereits 10000 Papiere", "beobachtet.",
     "Löschen Sie zunächst ein Papier."},
    {kOk},
    MessageIcon::Stop};
const MessageDialogResource kKurstestSinnlos{
    "BTX_KURSTEST_SINNLOS",
    "Funktion sinnlos",
    {"Test auf überflüssige Beschreibungen ist bei neuen BTX-Beschreibungen sinnlos!"},
    {kOk},
    MessageIcon::Information};
const MessageDialogResource kKeinKursfehler{"BTX_KEINKURSFEHLER",
                                            "kein weiterer Kursfehler",
                                            {"Es ist kein weiterer Kursfehler vorhanden!"},
                                            {kOk},
                                            MessageIcon::Information};
// Reports that a date error exists, with the stop icon; kKeinDatumfehler is the opposite answer
// and merely informs.
const MessageDialogResource kDatumProbleme{
    "BTX_DATUMFEHLER", "Datumprobleme", {"Es ist ein Datumsfehler vorhanden!"}, {kOk}, MessageIcon::Stop};
const MessageDialogResource kKeinDatumfehler{"BTX_KEINDATUMFEHLER",
                                             "kein Datumsfehler",
                                             {"Es ist kein Datumsfehler vorhanden!"},
                                             {kOk},
                                             MessageIcon::Information};
// The file suffix of a description has three digits.
const MessageDialogResource kZuvieleBeschreibungen{
    "BTX_ZUVIELE_BESCHREIBUNGEN",
    "Zuviele Beschreibungen",
    {"Es kann keine weitere BTX-Beschreibung", "gespeichert werden!", "Es gibt bereits 1000 Beschreibungen.",
     "Löschen Sie zunächst eine Beschreibung."},
    {kOk},
    MessageIcon::Stop};

// The parameter what is UTF-8 and becomes the second line, naming what the description still
// lacks.
void ShowKursEingabeFehler(QWidget* parent, const char* what) {
  const MessageDialogResource resource{"BTX_KURSEING_FEHLER",
                                       "Beschreibung nicht komplett",
                                       {"Die Beschreibung ist noch nicht komplett!", what},
                                       {kOk},
                                       MessageIcon::Stop};
  // Built here instead of through RunMessageDialog, because a label has to get its number before
  // the dialog runs.
  MessageDialog dialog(resource, parent);
  // The second text is the dialog's field 101.
  const QList<QLabel*> labels = dialog.findChildren<QLabel*>();
  // The label is found by its text, so what must reach the label unaltered. Every label with that
  // same text would get number 101.
  for (QLabel* label : labels)
    if (label->text() == QString::fromUtf8(what)) label->setProperty("id", 101);
  dialog.Execute();
}

void ShowUnreadableFile(QWidget* parent, const QString& path) {
  // A named string keeps the pointer from c_str() valid until the dialog has closed. toStdString
  // gives UTF-8.
  const std::string shown = path.toStdString();
  const MessageDialogResource resource{"BTX_DATEI_NICHT_LESBAR",
                                       "Datei nicht lesbar",
                                       {"Die BTX-Textdatei", shown.c_str(), "kann nicht gelesen werden."},
                                       {kOk},
                                       MessageIcon::Stop};
  RunMessageDialog(parent, resource);
}

}  // namespace tresolin::btx_messages
