/*
 * Fills the picture, version and data home items of the INFO dialog once, on construction, so each
 * opening shows the current session; ShowInfo keeps the dialog on the stack for one run.
 */
#include "shell/info_dialog.h"

#include <QLabel>

#include "resources/pictures.h"
#include "shell/session.h"
#include "ui_INFO.h"

namespace tresolin {

InfoDialog::InfoDialog(QWidget* parent, const Session& session) : Dialog("INFO", parent) {
  Ui::INFO ui;
  SetUp(ui);
  if (auto* picture = Control<QLabel>(101)) picture->setPixmap(LoadIcon("AMAIN_ICON").pixmap(48, 48));
  SetItemText(102, QString("Version %1").arg(TRESOLIN_VERSION));
  SetItemText(103, QString("Daten: %1").arg(QString::fromStdString(session.home.root().string())));
}

void ShowInfo(QWidget* parent, const Session& session) {
  InfoDialog dialog(parent, session);
  dialog.Execute();
}

}  // namespace tresolin
