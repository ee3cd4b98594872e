/*
 * Carries the frame's commands to one switch, HandleCommand, which runs each dialog or window on
 * the data home and profile of the shared session and leaves unknown ids to MdiFrame. The status
 * line has several writers: button hints and menu help fill it, and a timer blanks it once nothing
 * claims it. The stored placement goes from PlaceFrame through requested_outer_ to
 * FitRequestedPlacement, which needs the window manager's margins and so waits for the window to
 * be on screen. Closing turns the placement back into an outer rectangle and writes it to the
 * profile.
 */
#include "shell/main_frame.h"

#include <QCursor>
#include <QEvent>
#include <QWindow>

#include "btx/ui/btx_capture.h"
#include "charts/ui/chart_commands.h"
#include "controls/status_bar.h"
#include "controls/tool_bar.h"
#include "framework/beep.h"
#include "framework/commands.h"
#include "framework/help.h"
#include "framework/mdi_child.h"
#include "framework/printing.h"
#include "portfolios/ui/saved_depots.h"
#include "quotes/ui/price_sources_dialog.h"
#include "resources/main_menu.h"
#include "resources/pictures.h"
#include "shell/info_dialog.h"
#include "shell/menu_help.h"
#include "shell/settings_dialog.h"
#include "store/core/master_file.h"
#include "store/core/settings.h"
#include "store/ui/csv_import_dialog.h"
#include "store/ui/price_entry_dialog.h"
#include "store/ui/security_dialogs.h"
#include "watchlist/ui/print_securities.h"
#include "watchlist/ui/watchlist_dialog.h"

namespace tresolin {
namespace {

struct FrameButton {
  const char* bitmap;
  int command;
  const char* hint;
};

// The order here is the order on the bar, counted from 0: the new chart button is 4, and the tests
// click it by that position.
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

// Keeps only a pointer to the session, which must outlive the frame; Program declares its session
// before its frame, so the frame is destroyed first.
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
  // Id 0 has no help text, so this clears menu_help_ and lets the timer blank the line again.
  connect(this, &MdiFrame::MenuClosed, this, [this] { MenuHelp(0); });

  timer_.setInterval(kCleanUpInterval);
  connect(&timer_, &QTimer::timeout, this, &MainFrame::CleanUpStatusLine);
  timer_.start();
}

// The base class and the tool bar outlive the MainFrame part during destruction, so the signals
// are cut here, before one can reach a slot or lambda that uses members already gone.
MainFrame::~MainFrame() {
  timer_.stop();
  blockSignals(true);
  Tools()->disconnect(this);
}

// An id without text also clears menu_help_, so passing from an item to a separator ends its claim
// to the line.
void MainFrame::MenuHelp(int id) {
  const QString text = MenuHelpText(id);
  menu_help_ = !text.isEmpty();
  ShowStatusText(&text);
}

void MainFrame::CleanUpStatusLine() {
  // The tool bar does not notice the pointer leaving it, and a chart window keeps its read-out
  // only while the mouse works in it; everything else lets the line go blank.
  if (menu_help_) return;
  // Screen coordinates, since the same point is tested against the tool bar and against every
  // child window.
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
      // Counted afresh instead of relying on the menu item's state, because a tool bar button
      // sends this command too. With no securities it beeps and still counts as handled.
      if (CountSecurities(session_->home) == 0) {
        Beep();
        return true;
      }
      RunPriceEntry(*this, session_->home);
      return true;
    case cmd::kBeobachtetePapiere:
      OpenWatchlist(*this, session_->home);
      return true;
    case cmd::kBtxKurserfassung:
      // The description editor opens the security entry dialogs for a price line of a security
      // that is not watched yet.
      RunBtxCapture(this, session_->home, session_->profile, SecurityDialogs{&ChooseKind, &NewSecurity});
      // The capture can create securities through NewSecurity, so the first one has to enable
      // manual price entry here.
      SecuritiesChanged();
      return true;
    case cmd::kCsvImport:
      RunCsvImport(this, session_->home);
      return true;
    case cmd::kKurseAusDemInternet:
      RunPriceSources(this, session_->home);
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
    case cmd::kGespeicherteDepots:
      OpenSavedDepot(*this, session_->home, session_->profile);
      return true;
    case cmd::kDruckerEinrichten:
      PrinterSetup(*this);
      return true;
    case cmd::kPapiereDrucken:
      PrintSecurities(*this, session_->home);
      return true;
    case cmd::kProgrammeinstellungen:
      // Only OK can have changed the session's chart colours; the charts already open then have to
      // take over the new background.
      if (ProgramSettings(this, *session_)) ApplyChartBackground(*this);
      return true;
    case cmd::kNeueKursgrafik:
      NewChart(*this, ChartEnv());
      return true;
    case cmd::kGespeicherteGrafiken:
      OpenSavedChart(*this, ChartEnv());
      return true;
    default:
      return MdiFrame::HandleCommand(id);
  }
}

// Passes addresses inside the session, so a chart environment is valid only as long as the session
// lives.
ChartEnvironment MainFrame::ChartEnv() const {
  return ChartEnvironment{&session_->home, &session_->profile, &session_->chart_colours};
}

bool MainFrame::event(QEvent* event) {
  // A chart window asks for its settings to be changed; the window is re-created.
  if (event->type() == ChartSettingsEvent::kType) {
    // Without a window nothing changes, but the event is still consumed.
    if (KursWindow* window = static_cast<ChartSettingsEvent*>(event)->Window())
      ChangeChart(*this, ChartEnv(), *window);
    return true;
  }
  return MdiFrame::event(event);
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

// Call this before the frame is shown: the request is kept until the first fit, which takes the
// frame's margins off the size set here.
void MainFrame::PlaceFrame(QRect outer) {
  requested_outer_ = outer;
  // The position of a top-level window not yet on screen is that of its outer frame.
  move(outer.topLeft());
  resize(outer.size());
}

void MainFrame::showEvent(QShowEvent* event) {
  // The native window does not exist before the frame is shown, so the filter cannot be installed
  // in the constructor. Showing again does no harm, as Qt keeps a filter object only once per
  // watched object.
  if (QWindow* window = windowHandle()) window->installEventFilter(this);
  MdiFrame::showEvent(event);
}

bool MainFrame::eventFilter(QObject* watched, QEvent* event) {
  // Expose tells that the window has reached the screen, when its margins can be read. A frame
  // that starts maximised fails the state test and is fitted from changeEvent when restored. The
  // event itself is passed on.
  if (watched == windowHandle() && event->type() == QEvent::Expose && requested_outer_ &&
      windowState() == Qt::WindowNoState)
    FitRequestedPlacement();
  return MdiFrame::eventFilter(watched, event);
}

void MainFrame::FitRequestedPlacement() {
  if (!requested_outer_ || windowState() != Qt::WindowNoState || windowHandle() == nullptr) return;
  const QRect outer = *requested_outer_;
  // Cleared before resizing, so that later expose or state events find no request and the fit
  // happens once; a size the user chooses afterwards is left alone.
  requested_outer_.reset();
  const QMargins margins = windowHandle()->frameMargins();
  if (margins.isNull() && geometry().size() == outer.size()) return;
  // For an outer size of 900 x 650 and margins of 4 left, right and below and 28 above, the client
  // becomes 892 x 618. The lower bound of 1 x 1 covers a stored size smaller than the margins.
  resize(outer.size().shrunkBy(margins).expandedTo(QSize(1, 1)));
  move(outer.topLeft());
}

QRect MainFrame::NormalOuterGeometry() const {
  // Never shown in its normal state: the placement stays as it was asked for.
  if (requested_outer_) return *requested_outer_;
  // Both geometries leave out the window manager's frame, so the margins are added back: 892 x 618
  // becomes 900 x 650 again, and the window does not shrink from one run to the next.
  const QRect normal = normalGeometry().isValid() ? normalGeometry() : geometry();
  const QMargins margins = windowHandle() != nullptr ? windowHandle()->frameMargins() : QMargins();
  return normal.marginsAdded(margins);
}

// Writes the normal rectangle even when the frame is maximised, with the flag beside it, so the
// next start can open maximised and still restore to the right size.
void MainFrame::Closing() {
  const QRect normal = NormalOuterGeometry();
  WriteFramePlacement(session_->profile, {normal.x(), normal.y(), normal.width(), normal.height()});
  WriteFrameMaximised(session_->profile, maximised_);
  timer_.stop();
}

}  // namespace tresolin
