/*
 * Keeps the valued lines of one portfolio and a scroll position counted in lines and column units,
 * and draws both through DrawDepot. Commands that change holdings or settings open a dialog and
 * then call LoadDepot, which rebuilds the lines, asks for a repaint and lets ClientSized refit the
 * scroll ranges. Scroll bars and keys both end in vpos_ and hpos_, which Drawing turns into pixel
 * offsets. Activated and Deactivated have to come in pairs, because the tool bar buttons are
 * removed by count.
 */
#include "portfolios/ui/depot_window.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "controls/tool_bar.h"
#include "framework/commands.h"
#include "framework/cp1252.h"
#include "framework/gdi_font.h"
#include "framework/hourglass.h"
#include "framework/mdi_frame.h"
#include "portfolios/core/depot_files.h"
#include "portfolios/ui/depot_copy.h"
#include "portfolios/ui/depot_print.h"
#include "portfolios/ui/depot_settings_dialog.h"
#include "portfolios/ui/holdings_dialogs.h"
#include "resources/pictures.h"
#include "store/core/settings.h"

namespace tresolin {

constexpr int kWindowFontHeight = 14;

// The client area: paints the table, and tells the window when its size changes.
class DepotCanvas : public QWidget {
 public:
  explicit DepotCanvas(DepotWindow& window) : QWidget(&window), window_(window) {
    // Qt does not clear the background of an opaque widget, so paintEvent has to fill the whole
    // rectangle before it draws; otherwise old pixels would stay around the table.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The canvas never takes the focus, so the keys go to DepotWindow and its keyPressEvent.
    setFocusPolicy(Qt::NoFocus);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    DrawDepot(p, rect(), window_.Drawing());
  }
  // ClientSized may show or hide a bar; the grid then gives the canvas another size and this runs
  // again with the new measurements.
  void resizeEvent(QResizeEvent*) override { window_.ClientSized(); }

 private:
  DepotWindow& window_;
};

namespace {

const int kWindowItems[] = {
    cmd::kDepotEintraege,     cmd::kDepotKauf,     cmd::kDepotVerkauf, cmd::kDepotAktualisieren,
    cmd::kDepotEinstellungen, cmd::kDepotKopieren, cmd::kDrucken};

struct WindowButton {
  const char* bitmap;
  ToolBar::State state;
  int command;
  const char* hint;
};
const WindowButton kWindowButtons[] = {
    {"tb_leer", ToolBar::kInert, 0, ""},
    {"tb_kaufen", ToolBar::kButton, cmd::kDepotKauf, "Papiere kaufen..."},
    {"tb_verkaufen", ToolBar::kButton, cmd::kDepotVerkauf, "Papiere verkaufen..."},
    {"tb_Drucken", ToolBar::kButton, cmd::kDrucken, "Fenster drucken"},
    {"tb_kopieren", ToolBar::kButton, cmd::kDepotKopieren, "Fenster in Zwischenablage kopieren"},
};
// Deactivated takes this many buttons off the end of the bar, so it must equal what Activated
// appends. Taking it from the table keeps both in step when a button is added.
constexpr int kButtonCount = static_cast<int>(std::size(kWindowButtons));

}  // namespace

// Only references to home and profile are kept, so both must outlive the window.
DepotWindow::DepotWindow(MdiFrame& frame, const DataHome& home, Profile& profile, std::uint32_t depotnummer)
    : MdiChild(frame, kDepotWindowBase + static_cast<int>(depotnummer)), home_(home), profile_(profile) {
  Hourglass busy;
  setObjectName("DepotWindow");
  // The caption keeps the name the portfolio had when the window opened.
  setWindowTitle("Depot: " + FromCp1252(DepotName(home, depotnummer)));
  setWindowIcon(LoadIcon("DEPOT_ICON"));
  setFocusPolicy(Qt::StrongFocus);

  // The units are needed by the resize below and by LoadDepot, so they are set first. With an
  // average character width of 6 the column unit is 6.5 pixels.
  const GdiFont& font = TableFont(kWindowFontHeight);
  zeichenbreite_ = font.metrics.ave_char_width + 0.5;
  // At least 1, because ClientSized and ScrollBy divide by the line height.
  zeilenhoehe_ = std::max(1, font.metrics.height);

  const DepotWindowSettings s = ReadDepotWindowSettings(profile);
  settings_.Sortierung = static_cast<std::uint8_t>(s.sortierung);
  settings_.Zusammenfassen = s.zusammenfassen;

  canvas_ = new DepotCanvas(*this);
  vbar_ = new QScrollBar(Qt::Vertical, this);
  hbar_ = new QScrollBar(Qt::Horizontal, this);
  for (QScrollBar* bar : {vbar_, hbar_}) {
    // The position changes when the thumb is released, not while it is dragged.
    bar->setTracking(false);
    bar->setSingleStep(1);
    bar->setRange(0, 0);
    bar->setFocusPolicy(Qt::NoFocus);
    bar->hide();
  }
  connect(vbar_, &QScrollBar::valueChanged, this, [this](int v) { PositionChanged(Qt::Vertical, v); });
  connect(hbar_, &QScrollBar::valueChanged, this, [this](int v) { PositionChanged(Qt::Horizontal, v); });
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(0);
  grid->addWidget(canvas_, 0, 0);
  grid->addWidget(vbar_, 0, 1);
  grid->addWidget(hbar_, 1, 0);
  // Room for 115 units and 20 lines: at a unit of 6.5 the width is 747 pixels, truncated from
  // 747.5.
  resize(UnitX(kDepotTableUnits + 2, zeichenbreite_), 20 * zeilenhoehe_);

  // Comes last, since it uses the canvas, both bars and the settings read above.
  LoadDepot();
}

void DepotWindow::LoadDepot() {
  Hourglass busy;
  // The qualified name reaches the free function; a plain LoadDepot would find this member
  // instead.
  lines_ = tresolin::LoadDepot(home_, Depotnummer(), settings_);
  // update() only queues the repaint, so the table is painted after ClientSized has cut the scroll
  // position to the new number of lines.
  canvas_->update();
  ClientSized();
}

// The result points at the window's own lines, so it must not outlive the window, and a later
// LoadDepot changes what it draws. At hpos_ 10 and a unit of 6.5 the table is shifted by 65
// pixels.
DepotDrawing DepotWindow::Drawing() const {
  DepotDrawing d;
  d.lines = &lines_;
  d.zusammenfassen = settings_.Zusammenfassen;
  d.zeichenbreite = zeichenbreite_;
  d.zeilenhoehe = zeilenhoehe_;
  d.font_height = kWindowFontHeight;
  d.h_offset = UnitX(hpos_, zeichenbreite_);
  d.v_offset = vpos_ * zeilenhoehe_;
  return d;
}

QImage DepotWindow::Picture() const {
  const int n = static_cast<int>(lines_.size());
  QImage image(UnitX(115, zeichenbreite_), LineY(n + 4.5, zeilenhoehe_), QImage::Format_RGB32);
  // A new QImage starts with undefined pixels, so the white ground has to be laid before drawing.
  image.fill(Qt::white);
  QPainter p(&image);
  DepotDrawing d = Drawing();
  d.h_offset = d.v_offset = 0;
  DrawDepot(p, image.rect(), d);
  return image;
}

// Refits ranges and positions to the canvas size and the number of lines. With 30 lines of 16
// pixels on a canvas 330 high, 35 - 20.625 = 14.375 gives vmax_ 14; the cast to double keeps the
// partly visible line in that sum. Sideways, 400 pixels at a unit of 6.5 give 113 - 61.54, so
// hmax_ is 51.
void DepotWindow::ClientSized() {
  const int w = canvas_->width(), h = canvas_->height();
  const int n = static_cast<int>(lines_.size());
  vmax_ = std::max(0, static_cast<int>(n + 5 - static_cast<double>(h) / zeilenhoehe_));
  hmax_ = std::max(0, static_cast<int>(kDepotTableUnits - w / zeichenbreite_));
  // A position is only ever cut down here, so a reload or resize keeps the place in the table as
  // long as it still exists.
  vpos_ = std::min(vpos_, vmax_);
  hpos_ = std::min(hpos_, hmax_);
  // setRange and setValue would otherwise emit valueChanged and run PositionChanged in the middle
  // of the update, while one bar is still on its old range.
  const QSignalBlocker vb(vbar_), hb(hbar_);
  vbar_->setRange(0, vmax_);
  vbar_->setValue(vpos_);
  vbar_->setPageStep(std::max(1, h / zeilenhoehe_));
  hbar_->setRange(0, hmax_);
  hbar_->setValue(hpos_);
  hbar_->setPageStep(std::max(1, static_cast<int>(w / zeichenbreite_)));
  // A bar without a range is not shown.
  vbar_->setVisible(vmax_ > 0);
  hbar_->setVisible(hmax_ > 0);
}

// Takes over a value that came from a bar. An unchanged position returns early and saves the
// repaint.
void DepotWindow::PositionChanged(Qt::Orientation o, int value) {
  int& pos = o == Qt::Vertical ? vpos_ : hpos_;
  const int max = o == Qt::Vertical ? vmax_ : hmax_;
  const int next = std::clamp(value, 0, max);
  if (next == pos) return;
  pos = next;
  canvas_->update();
}

void DepotWindow::ScrollBy(Qt::Orientation o, Scroll request) {
  const bool vertical = o == Qt::Vertical;
  const int pos = vertical ? vpos_ : hpos_;
  const int max = vertical ? vmax_ : hmax_;
  const int page =
      vertical ? canvas_->height() / zeilenhoehe_ : static_cast<int>(canvas_->width() / zeichenbreite_);
  int change = 0;
  switch (request) {
    case Scroll::LineUp:
      change = -1;
      break;
    case Scroll::LineDown:
      change = 1;
      break;
    case Scroll::PageUp:
      // A canvas smaller than one line or unit has a page of 0; a step of one keeps the paging
      // keys working there.
      change = page == 0 ? -1 : -page;
      break;
    case Scroll::PageDown:
      change = page == 0 ? 1 : page;
      break;
    case Scroll::Top:
      change = -pos;
      break;
    case Scroll::Bottom:
      change = max - pos;
      break;
  }
  if (change == 0) return;
  const int next = std::clamp(pos + change, 0, max);
  QScrollBar* bar = vertical ? vbar_ : hbar_;
  {
    // The bar is moved silently because the position is stored below; its signal would lead into
    // PositionChanged and do the same work twice.
    const QSignalBlocker block(bar);
    bar->setValue(next);
  }
  (vertical ? vpos_ : hpos_) = next;
  canvas_->update();
}

void DepotWindow::keyPressEvent(QKeyEvent* event) {
  if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) {
    MdiChild::keyPressEvent(event);
    return;
  }
  switch (event->key()) {
    case Qt::Key_PageUp:
      ScrollBy(Qt::Vertical, Scroll::PageUp);
      break;
    case Qt::Key_PageDown:
      ScrollBy(Qt::Vertical, Scroll::PageDown);
      break;
    case Qt::Key_Home:
      ScrollBy(Qt::Vertical, Scroll::Top);
      break;
    case Qt::Key_End:
      ScrollBy(Qt::Vertical, Scroll::Bottom);
      break;
    case Qt::Key_Up:
      ScrollBy(Qt::Vertical, Scroll::LineUp);
      break;
    case Qt::Key_Down:
      ScrollBy(Qt::Vertical, Scroll::LineDown);
      break;
    // Left and Right move by a whole window width.
    case Qt::Key_Left:
      ScrollBy(Qt::Horizontal, Scroll::PageUp);
      break;
    case Qt::Key_Right:
      ScrollBy(Qt::Horizontal, Scroll::PageDown);
      break;
    // Returns before accept(), so the base class decides whether the event counts as handled.
    default:
      MdiChild::keyPressEvent(event);
      return;
  }
  event->accept();
}

// True means the command belongs to this window, even if its dialog was cancelled; false tells the
// caller that it was not handled here.
bool DepotWindow::HandleCommand(int id) {
  switch (id) {
    case cmd::kDepotKauf:
      // Index -1 stands for a new purchase: the dialog opens with empty fields instead of those of
      // a holding.
      if (RunPurchaseDialog(this, home_, Depotnummer(), -1) == cmd::kOk) LoadDepot();
      return true;
    case cmd::kDepotVerkauf:
      if (RunSaleDialog(this, home_, Depotnummer()) == cmd::kOk) LoadDepot();
      return true;
    case cmd::kDepotEintraege:
      // The dialog stores every change at once, so the window reloads whatever its result.
      RunEditDialog(this, home_, Depotnummer());
      LoadDepot();
      return true;
    case cmd::kDepotEinstellungen:
      // The dialog has already put the new settings into the window when it returns true, so the
      // reload sorts and merges by them.
      if (EditDepotSettings(*this, profile_)) LoadDepot();
      return true;
    case cmd::kDepotAktualisieren:
      LoadDepot();
      return true;
    case cmd::kDepotKopieren:
      CopyDepot(*this, profile_);
      return true;
    case cmd::kDrucken:
      PrintDepot(*this);
      return true;
    default:
      return false;
  }
}

void DepotWindow::Activated() {
  for (int id : kWindowItems) Frame().EnableMenuItem(id, true);
  for (const WindowButton& b : kWindowButtons)
    Frame().Tools()->AppendButton(b.bitmap, b.state, b.command, QString::fromUtf8(b.hint));
  Frame().Tools()->Refresh();
}

void DepotWindow::Deactivated() {
  for (int id : kWindowItems) Frame().EnableMenuItem(id, false);
  // Relies on this window's buttons still being the last ones on the bar.
  Frame().Tools()->RemoveLastButtons(kButtonCount);
  Frame().Tools()->Refresh();
}

DepotWindow* FindDepotWindow(MdiFrame& frame, std::uint32_t n) {
  // Only portfolio windows count: a chart window's number never stands for a portfolio.
  for (MdiChild* child : frame.Children()) {
    auto* w = qobject_cast<DepotWindow*>(child);
    // Compares the current number, so a window moved by SetDepotnummer is found under its new
    // number only.
    if (w != nullptr && w->Depotnummer() == n) return w;
  }
  return nullptr;
}

}  // namespace tresolin
