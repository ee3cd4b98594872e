#include "shell/main_frame.h"

#include <QCursor>
#include <QEvent>
#include <QWindow>

#include "controls/status_bar.h"
#include "controls/tool_bar.h"
#include "framework/beep.h"
#include "framework/commands.h"
#include "framework/help.h"
#include "framework/mdi_child.h"
#include "resources/main_menu.h"
#include "resources/pictures.h"
#include "shell/info_dialog.h"
#include "shell/menu_help.h"
#include "store/core/master_file.h"
#include "store/core/settings.h"

namespace tresolin {
namespace {

struct FrameButton {
  const char* bitmap;
  int command;
  const char* hint;
};

const FrameButton kFrameButtons[] = {
    {"TB_PROGRAMMENDE", cmd::kBeenden, "Programm beenden"},
    {"TB_HILFE", cmd::kHilfeIndex, "Hilfe aufrufen"},
    {"TB_BTXERFASSUNG", cmd::kBtxKurserfassung, "BTX-Kurserfassung starten..."},
    {"TB_MANKURSEINGABE", cmd::kManuelleKurseingabe, "Manuelle Kurserfassung..."},
    {"TB_KURSGRAFIK", cmd::kNeueKursgrafik, "neue Kursgrafik erstellen..."},
    {"TB_LADEN", cmd::kGespeicherteGrafiken, "Kursgrafik laden..."},
    {"TB_DEPOT", cmd::kGespeicherteDepots, "Depot öffnen..."},
    {"TB_BEOPA", cmd::kBeobachtetePapiere, "Beobachtete Papiere anzeigen/ bearbeiten..."},
};

}  // namespace

MainFrame::MainFrame(Session& session) : MdiFrame("Tresolin"), session_(&session) {
  setObjectName("HAUPTFENSTER");
  setWindowIcon(LoadIcon("AMAIN_ICON"));
  BuildMenu(MainMenuResource(), kWindowListPopup);
  AddAccelerators(AcceleratorsResource());

  for (const FrameButton& b : kFrameButtons)
    Tools()->AppendButton(b.bitmap, ToolBar::kButton, b.command, QString::fromUtf8(b.hint));
  connect(Tools(), &ToolBar::CommandClicked, this, &MainFrame::DispatchCommand);
  connect(Tools(), &ToolBar::ShowHint, this, [this](const QString& hint) { ShowStatusText(&hint); });
  connect(Tools(), &ToolBar::ClearHint, this, [this] { ShowStatusText(nullptr); });

  StatusLine()->SetFieldPos(1, 1);
  StatusLine()->SetSimpleMode(false);
  StatusLine()->SetFieldText(1, "");

  connect(this, &MdiFrame::MenuItemHighlighted, this, &MainFrame::MenuHelp);
  connect(this, &MdiFrame::MenuClosed, this, [this] { MenuHelp(0); });

  timer_.setInterval(kCleanUpInterval);
  connect(&timer_, &QTimer::timeout, this, &MainFrame::CleanUpStatusLine);
  timer_.start();
}

MainFrame::~MainFrame() {
  timer_.stop();
  blockSignals(true);
  Tools()->disconnect(this);
}

void MainFrame::MenuHelp(int id) {
  const QString text = MenuHelpText(id);
  menu_help_ = !text.isEmpty();
  ShowStatusText(&text);
}

void MainFrame::CleanUpStatusLine() {
  // The tool bar does not notice the pointer leaving it, and a chart window keeps its read-out
  // only while the mouse works in it; everything else lets the line go blank.
  if (menu_help_) return;
  const QPoint pos = QCursor::pos();
  if (Tools()->IsOverButtons(pos)) return;
  for (MdiChild* child : Children())
    if (child->IsMouseBusy(pos)) return;
  Tools()->ResetHintCell();
  ShowStatusText(nullptr);
}

void MainFrame::SecuritiesChanged() {
  EnableMenuItem(cmd::kManuelleKurseingabe, CountSecurities(session_->home) > 0);
}

bool MainFrame::HandleCommand(int id) {
  switch (id) {
    case cmd::kManuelleKurseingabe:
      if (CountSecurities(session_->home) == 0) {
        Beep();
        return true;
      }
      // The price grid plugs in here.
      return true;
    case cmd::kHilfeIndex:
      ShowHelpIndex(this);
      return true;
    case cmd::kHilfeVerwenden:
      ShowHelpOnHelp(this);
      return true;
    case cmd::kHandbuch:
      OpenManual();
      return true;
    case cmd::kInfo:
      ShowInfo(this, *session_);
      return true;
    case cmd::kDruckerEinrichten:
    case cmd::kProgrammeinstellungen:
    case cmd::kBeobachtetePapiere:
    case cmd::kNeueKursgrafik:
    case cmd::kPapiereDrucken:
    case cmd::kBtxKurserfassung:
    case cmd::kGespeicherteDepots:
    case cmd::kGespeicherteGrafiken:
      // The dialogs of these commands plug in here, one entry function per slice.
      return true;
    default:
      return MdiFrame::HandleCommand(id);
  }
}

void MainFrame::changeEvent(QEvent* event) {
  if (event->type() == QEvent::WindowStateChange) {
    // Maximising sets the flag, restoring clears it; minimising leaves it as it was.
    if (windowState() & Qt::WindowMaximized)
      maximised_ = true;
    else if (!(windowState() & Qt::WindowMinimized))
      maximised_ = false;
    // A frame that started maximised gets its stored size when it is first restored, once the
    // window manager has put it back.
    if (requested_outer_ && windowState() == Qt::WindowNoState)
      QTimer::singleShot(0, this, &MainFrame::FitRequestedPlacement);
  }
  MdiFrame::changeEvent(event);
}

void MainFrame::PlaceFrame(QRect outer) {
  requested_outer_ = outer;
  // The position of a top-level window not yet on screen is that of its outer frame.
  move(outer.topLeft());
  resize(outer.size());
}

void MainFrame::showEvent(QShowEvent* event) {
  if (QWindow* window = windowHandle()) window->installEventFilter(this);
  MdiFrame::showEvent(event);
}

bool MainFrame::eventFilter(QObject* watched, QEvent* event) {
  if (watched == windowHandle() && event->type() == QEvent::Expose && requested_outer_ &&
      windowState() == Qt::WindowNoState)
    FitRequestedPlacement();
  return MdiFrame::eventFilter(watched, event);
}

void MainFrame::FitRequestedPlacement() {
  if (!requested_outer_ || windowState() != Qt::WindowNoState || windowHandle() == nullptr) return;
  const QRect outer = *requested_outer_;
  requested_outer_.reset();
  const QMargins margins = windowHandle()->frameMargins();
  if (margins.isNull() && geometry().size() == outer.size()) return;
  resize(outer.size().shrunkBy(margins).expandedTo(QSize(1, 1)));
  move(outer.topLeft());
}

QRect MainFrame::NormalOuterGeometry() const {
  // Never shown in its normal state: the placement stays as it was asked for.
  if (requested_outer_) return *requested_outer_;
  const QRect normal = normalGeometry().isValid() ? normalGeometry() : geometry();
  const QMargins margins = windowHandle() != nullptr ? windowHandle()->frameMargins() : QMargins();
  return normal.marginsAdded(margins);
}

void MainFrame::Closing() {
  const QRect normal = NormalOuterGeometry();
  WriteFramePlacement(session_->profile, {normal.x(), normal.y(), normal.width(), normal.height()});
  WriteFrameMaximised(session_->profile, maximised_);
  timer_.stop();
}

}  // namespace tresolin
