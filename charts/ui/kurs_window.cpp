/*
 * Shows a price chart in an MDI child and lets the user read off, save, copy and print it.
 * KursWindow holds the definition, the series and the cursor day; ChartArea and
 * KursGrafikStatusBar paint from it. Mouse and keys on the chart area go to ClickAt or CursorKey
 * and end in SetCursordatum, which refreshes both children. Drawing fills layout_, which the hit
 * test and the day calculation read back, so clicks take effect only after the first paint.
 * Activated and Deactivated are a pair that adds and removes this window's menu states and tool
 * buttons.
 */
#include "charts/ui/kurs_window.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

#include "charts/ui/chart_printing.h"
#include "charts/ui/saved_chart_dialogs.h"
#include "controls/tool_bar.h"
#include "framework/commands.h"
#include "framework/cp1252.h"
#include "framework/hourglass.h"
#include "framework/mdi_frame.h"
#include "resources/pictures.h"
#include "store/core/master_file.h"

namespace tresolin {
namespace {

// One tool bar entry; Activated leaves out those with y_axis_only set while YAxisSwitchable() is
// false. The hint is decoded as UTF-8.
struct ChartButton {
  const char* bitmap;
  ToolBar::State state;
  int command;
  const char* hint;
  bool y_axis_only;
};

const ChartButton kChartButtons[] = {
    {"tb_leer", ToolBar::kInert, 0, "", false},
    {"tb_Kursgr_Pap_wahl", ToolBar::kButton, cmd::kGrafikEinstellungen, "Papiere wählen/ Einstellungen...",
     false},
    {"tb_Kursgr_Statuszeile", ToolBar::kButton, cmd::kGrafikStatuszeile, "Statuszeile ein-/ ausblenden",
     false},
    {"tb_Kursgr_yachse", ToolBar::kButton, cmd::kGrafikYAchse, "Y-Achse wechseln", true},
    {"tb_Drucken", ToolBar::kButton, cmd::kDrucken, "Kursgrafik drucken", false},
    {"tb_kopieren", ToolBar::kButton, cmd::kGrafikKopieren, "Kursgrafik in die Zwischenablage kopieren",
     false},
    {"tb_speichern", ToolBar::kButton, cmd::kGrafikSpeichern, "Kursfenster-Einstellungen speichern", false},
    {"tb_speichernunter", ToolBar::kButton, cmd::kGrafikSpeichernUnter,
     "Kursfenster-Einstellungen unter neuem Namen speichern...", false},
};

// The commands open to each active chart window. kGrafikYAchse is not among them, because
// Activated enables it only when YAxisSwitchable() holds.
const int kChartCommands[] = {cmd::kGrafikSpeichern,   cmd::kGrafikSpeichernUnter, cmd::kGrafikEinstellungen,
                              cmd::kGrafikStatuszeile, cmd::kGrafikKopieren,       cmd::kDrucken};

// Steps day by day, so the cost grows with n; zero or a negative n gives d back unchanged.
Datum AddDays(Datum d, std::int32_t n) {
  for (std::int32_t i = 0; i < n; ++i) d = NextDay(d);
  return d;
}

}  // namespace

// ---- chart area ---------------------------------------------------------------------------

ChartArea::ChartArea(KursWindow& window) : QWidget(&window), window_(window) {
  setObjectName("KursGrafik");
  setAccessibleName("Kursgrafik");
  // Without tracking, Qt reports moves only while a button is held, and the cross cursor and the
  // hint would not follow a free pointer.
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  // Qt does not clear the background before painting, so paintEvent has to cover the whole area,
  // which the filled picture does.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

// Needed for changes that are part of the picture, such as colours or the y axis. For the cursor
// line a plain update() is enough, as it is drawn over the picture.
void ChartArea::Invalidate() {
  picture_ = QPixmap();
  update();
}

void ChartArea::resizeEvent(QResizeEvent*) { picture_ = QPixmap(); }

void ChartArea::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  update();
}

void ChartArea::paintEvent(QPaintEvent*) {
  const qreal ratio = devicePixelRatioF();
  if (picture_.isNull() || picture_.size() != size() * ratio || picture_.devicePixelRatio() != ratio) {
    // The picture is drawn once per size and setting; moving the cursor line only puts it back.
    // It has the screen's pixels, so that text and lines are as sharp on a HiDPI screen as the
    // rest of the window.
    picture_ = QPixmap(size() * ratio);
    picture_.setDevicePixelRatio(ratio);
    picture_.fill(window_.Background());
    // The axes come before Picture(), which hands achsen_ on to the drawing. The layout that
    // DrawChart returns is kept through PictureDrawn and serves the cursor line below as well as
    // later clicks.
    window_.EnsureAxes();
    QPainter p(&picture_);
    window_.PictureDrawn(DrawChart(p, rect(), window_.Picture()));
  }
  QPainter p(this);
  p.drawPixmap(0, 0, picture_);
  // The line is drawn on the widget and not into picture_, so the old line vanishes when the
  // picture is put back.
  if (window_.Statuszeile() && !HasNoValues(window_.Series())) {
    const ChartLayout& l = window_.Layout();
    DrawCursorLine(p, CursorLineX(l, window_.Series(), window_.Cursordatum()), 0, l.time_axis_y,
                   window_.Environment().colours->at(0));
  }
}

// With the legend hidden there is no read-out, so the pointer stays an arrow and the frame's
// status text is left alone.
void ChartArea::mouseMoveEvent(QMouseEvent* event) {
  if (!window_.Statuszeile()) {
    setCursor(Qt::ArrowCursor);
    return;
  }
  if (window_.InPlotArea(event->position().toPoint())) {
    setCursor(window_.Background() == QColor(Qt::black) ? LoadCursor("WEISSES_KREUZ")
                                                        : QCursor(Qt::CrossCursor));
    const QString hint = QString::fromUtf8(KursWindow::kCursorHint);
    window_.Frame().ShowStatusText(&hint);
  } else {
    setCursor(Qt::ArrowCursor);
    window_.Frame().ShowStatusText(nullptr);
  }
}

void ChartArea::mousePressEvent(QMouseEvent* event) {
  // Takes the focus for any button, so that the arrow keys work after a click; only the left
  // button moves the cursor day.
  setFocus(Qt::MouseFocusReason);
  if (event->button() == Qt::LeftButton) window_.ClickAt(event->position().toPoint());
}

void ChartArea::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Left:
    case Qt::Key_Right:
      window_.CursorKey(event->key());
      return;
    default:
      // The base class ignores keys it does not use, which lets Qt pass them on to the parent.
      QWidget::keyPressEvent(event);
  }
}

// ---- legend -------------------------------------------------------------------------------

KursGrafikStatusBar::KursGrafikStatusBar(KursWindow& window) : QWidget(&window), window_(window) {
  setObjectName("KursGrafikStatusBar");
  setAccessibleName("Statuszeile");
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Calls back into the window for LegendData(), so the series, definition and names must be ready
  // before a legend is created.
  CursorChanged();
}

void KursGrafikStatusBar::CursorChanged() {
  setAccessibleDescription(LegendText(window_.LegendData()));
  update();
}

void KursGrafikStatusBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  DrawLegend(p, rect(), window_.LegendData());
}

// ---- window -------------------------------------------------------------------------------

KursWindow::KursWindow(MdiFrame& frame, const ChartEnvironment& env, const QString& caption,
                       const GrafikDefinition& definition, int kursgrafiknummer, bool statuszeile)
    : MdiChild(frame, kursgrafiknummer), env_(env), definition_(definition), statuszeile_(statuszeile) {
  Hourglass hourglass;
  setObjectName("KursWindow");
  setWindowTitle(caption);
  setWindowIcon(LoadIcon("KURS_ICON"));
  // Works on the window's own definition, not on the caller's. It precedes BuildSeries and the
  // name lookup, so both see the normalised values.
  NormaliseDefinition(definition_);
  series_ = BuildSeries(*env_.home, definition_);
  y_achsen_papier_ = series_.YAchsenPapier;
  font_ = ChartFont();
  metrics_ = TextMetricsOf(font_);
  // The bound also holds the index inside names_, should AnzahlPapiere exceed kMaxChartSecurities.
  for (int i = 0; i < std::min<int>(definition_.AnzahlPapiere, kMaxChartSecurities); ++i)
    names_[static_cast<std::size_t>(i)] =
        FromCp1252(SecurityName(*env_.home, definition_.Papiere[static_cast<std::size_t>(i)]));
  area_ = new ChartArea(*this);
  // Focus given to the window goes on to the chart area, where the cursor keys are handled.
  setFocusProxy(area_);
  if (statuszeile_) CreateLegend();
  // Comes after area_ is created, because resizeEvent leads to PlaceChildren, which uses it.
  resize(600, 400);
  UpdateAccessibleText();
}

bool KursWindow::YAxisSwitchable() const {
  return definition_.Darstellung == DisplayMode::kAbsolute && definition_.AnzahlPapiere >= 2 &&
         definition_.MulYAchse == 0;
}

// The result points into series_ and definition_, so it must not outlive the window.
ChartPicture KursWindow::Picture() const {
  ChartPicture pic;
  pic.series = &series_;
  pic.definition = &definition_;
  pic.achsen = achsen_;
  pic.y_achsen_papier = y_achsen_papier_;
  pic.colours = *env_.colours;
  pic.font = font_;
  return pic;
}

LegendPicture KursWindow::LegendData() const {
  LegendPicture lg;
  lg.series = &series_;
  lg.definition = &definition_;
  lg.names = names_;
  lg.cursordatum = series_.Cursordatum;
  lg.colours = *env_.colours;
  return lg;
}

// Colour 0 also draws the cursor line, so the background is black only if that colour is not. A
// white colour 0 gives a black background; a black one gives the palette's base colour.
QColor KursWindow::Background() const {
  return (*env_.colours)[0] != QColor(0, 0, 0) ? QColor(Qt::black) : palette().color(QPalette::Base);
}

void KursWindow::BackgroundChanged() {
  // The background is part of the stored picture, which must be redrawn; the legend is drawn from
  // current data on each paint.
  area_->Invalidate();
  if (legend_) legend_->update();
}

void KursWindow::EnsureAxes() {
  if (AxesComputed()) return;
  // The label columns are measured once, on the first paint, and fix the window's minimum size.
  achsen_ = ComputeAchsenbreiten(series_, definition_, metrics_.ziffernbreite);
  setMinimumSize(achsen_.AchsenLinks + 10, (definition_.AnzahlPapiere + 3) * metrics_.textzeile + 35);
}

void KursWindow::CreateLegend() {
  // In a window narrower than the legend the legend scrolls sideways, so that its last columns
  // can be read; a minimum width of the whole legend would keep two tiled windows from fitting
  // a small screen.
  legend_box_ = new QScrollArea(this);
  legend_box_->setObjectName("LegendeRollen");
  legend_box_->setFrameShape(QFrame::NoFrame);
  legend_box_->setFocusPolicy(Qt::NoFocus);
  legend_box_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  legend_box_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // Lets the legend grow with a wide window, while its minimum size makes a narrow one scroll.
  legend_box_->setWidgetResizable(true);
  legend_ = new KursGrafikStatusBar(*this);
  legend_->setMinimumSize(LegendWidth(), LegendHeight(definition_));
  // The scroll area takes ownership of the legend, so deleting the box deletes both and clears
  // both QPointers.
  legend_box_->setWidget(legend_);
}

void KursWindow::PictureDrawn(const ChartLayout& layout) { layout_ = layout; }

void KursWindow::resizeEvent(QResizeEvent* event) {
  MdiChild::resizeEvent(event);
  PlaceChildren();
}

// Gives the legend its full height at the bottom and the chart area the rest. If the legend is
// wider than the window, room for the scroll bar is added: with a window height of 400, a legend
// of 60 and a bar of 15, the chart gets 325. A window lower than the legend leaves the chart a
// height of 0.
void KursWindow::PlaceChildren() {
  int legend_h = 0;
  if (legend_box_) {
    legend_h = LegendHeight(definition_);
    if (width() < LegendWidth()) legend_h += legend_box_->horizontalScrollBar()->sizeHint().height();
  }
  area_->setGeometry(0, 0, width(), std::max(0, height() - legend_h));
  if (legend_box_) {
    legend_box_->setGeometry(0, height() - legend_h, width(), legend_h);
    // A child created after its parent was shown stays hidden until it is shown itself, as happens
    // when ToggleLegend brings the legend back.
    legend_box_->show();
  }
}

bool KursWindow::InPlotArea(QPoint pos) const {
  // Left of the plot lie the labels, below it the day texts of the time axis.
  return pos.x() >= AchsenLinks() && pos.x() < area_->width() && pos.y() >= 0 &&
         pos.y() < area_->height() - metrics_.textzeile - 3;
}

// The day is stored first, since the legend and the accessible text both read it back from
// series_. The picture stays valid because the line is not part of it.
void KursWindow::SetCursordatum(const Datum& d) {
  series_.Cursordatum = d;
  if (legend_) legend_->CursorChanged();
  area_->update();
  UpdateAccessibleText();
}

void KursWindow::ClickAt(QPoint pos) {
  // layout_ has usable values only after a drawing. The test on pro_tag keeps the division below
  // from a zero, and in this negated form it turns away NaN too.
  if (!statuszeile_ || HasNoValues(series_) || !AxesComputed() || !InPlotArea(pos) || !(layout_.pro_tag > 0))
    return;
  const int x = std::min(pos.x(), width() - 2);
  const std::int32_t last = DaysBetween(series_.EffStart, series_.EffEnde);
  // Rounds to the nearest day. With the plot starting at 50 and 2.5 pixels a day, a click at 163
  // gives 113 / 2.5 = 45.2, so day 45 after EffStart.
  const auto days = static_cast<std::int32_t>(std::lround((x - AchsenLinks()) / layout_.pro_tag));
  // A click beyond the last day lands on EffEnde. The inner max keeps the upper bound from falling
  // below 0, as std::clamp requires.
  SetCursordatum(AddDays(series_.EffStart, std::clamp(days, 0, std::max(0, last))));
}

// Left and Right stop at EffStart and EffEnde; there the day stays as it is.
void KursWindow::CursorKey(int key) {
  if (!statuszeile_ || HasNoValues(series_)) return;
  Datum d = series_.Cursordatum;
  switch (key) {
    case Qt::Key_Home:
      d = series_.EffStart;
      break;
    case Qt::Key_End:
      d = series_.EffEnde;
      break;
    case Qt::Key_Left:
      if (DatumBefore(series_.EffStart, d)) d = PreviousDay(d);
      break;
    case Qt::Key_Right:
      if (DatumBefore(d, series_.EffEnde)) d = NextDay(d);
      break;
    default:
      return;
  }
  SetCursordatum(d);
}

// Includes the legend's text even while the legend is hidden.
void KursWindow::UpdateAccessibleText() {
  // A screen reader reads the cursor day and every security's values off the chart area.
  const QString text = HasNoValues(series_)
                           ? NoPricesNote()
                           : "Cursordatum " + QString::fromStdString(ChartDatumText(series_.Cursordatum)) +
                                 "\n" + LegendText(LegendData());
  area_->setAccessibleDescription(text);
  if (QAccessible::isActive()) {
    QAccessibleEvent ev(area_, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&ev);
  }
}

void KursWindow::ToggleLegend() {
  // The check mark of the menu item follows the window's flag.
  statuszeile_ = !statuszeile_;
  Frame().CheckMenuItem(cmd::kGrafikStatuszeile, statuszeile_);
  if (statuszeile_) {
    if (!legend_box_) CreateLegend();
  } else {
    delete legend_box_.data();
  }
  // Must follow the creation or deletion above, as it places whatever legend_box_ now holds and
  // gives the chart the space left.
  PlaceChildren();
  area_->Invalidate();
}

void KursWindow::SwitchYAxis() {
  const int count = std::min<int>(definition_.AnzahlPapiere, kMaxChartSecurities);
  // With fewer than two securities there is nothing to switch to, and a count of 0 would divide by
  // zero below.
  if (count < 2) return;
  // Goes round in a circle: with three securities 0, 1, 2 and then 0 again.
  y_achsen_papier_ = static_cast<std::uint8_t>((y_achsen_papier_ + 1) % count);
  area_->Invalidate();
}

// True means that the command belonged here, even if the user then cancelled a dialog; false
// leaves it to the caller.
bool KursWindow::HandleCommand(int id) {
  switch (id) {
    case cmd::kGrafikStatuszeile:
      ToggleLegend();
      return true;
    case cmd::kGrafikYAchse:
      SwitchYAxis();
      return true;
    case cmd::kGrafikEinstellungen: {
      // The frame re-creates this window; nothing of it may be used after this.
      ChartSettingsEvent event(this);
      // sendEvent returns only after the frame has dealt with the event, so the event may live on
      // the stack.
      QCoreApplication::sendEvent(&Frame(), &event);
      return true;
    }
    case cmd::kGrafikSpeichern:
      Save();
      return true;
    case cmd::kGrafikSpeichernUnter:
      SaveAs();
      return true;
    case cmd::kGrafikKopieren:
      CopyToClipboard();
      return true;
    case cmd::kDrucken:
      PrintChart(*this);
      return true;
    default:
      return false;
  }
}

void KursWindow::Activated() {
  for (int id : kChartCommands) Frame().EnableMenuItem(id, true);
  Frame().EnableMenuItem(cmd::kGrafikYAchse, YAxisSwitchable());
  Frame().CheckMenuItem(cmd::kGrafikStatuszeile, statuszeile_);
  // Counts just the buttons that AppendButton accepted, because Deactivated removes that many from
  // the end. A wrong count would leave chart buttons behind or take those of others.
  buttons_appended_ = 0;
  for (const ChartButton& b : kChartButtons) {
    if (b.y_axis_only && !YAxisSwitchable()) continue;
    if (Frame().Tools()->AppendButton(b.bitmap, b.state, b.command, QString::fromUtf8(b.hint)))
      ++buttons_appended_;
  }
  Frame().Tools()->Refresh();
}

void KursWindow::Deactivated() {
  for (int id : kChartCommands) Frame().EnableMenuItem(id, false);
  Frame().EnableMenuItem(cmd::kGrafikYAchse, false);
  Frame().Tools()->RemoveLastButtons(buttons_appended_);
  buttons_appended_ = 0;
  Frame().Tools()->Refresh();
}

bool KursWindow::IsMouseBusy(QPoint global_pos) const {
  const QWidget* focus = QApplication::focusWidget();
  // isAncestorOf does not count the widget itself, hence the separate comparison with this.
  const bool has_focus = focus != nullptr && (focus == this || isAncestorOf(focus));
  return has_focus && rect().contains(mapFromGlobal(global_pos));
}

// Entries beyond AnzahlPapiere are not looked at.
bool KursWindow::ShowsSecurity(std::int32_t nummer) const {
  for (int i = 0; i < std::min<int>(definition_.AnzahlPapiere, kMaxChartSecurities); ++i)
    if (definition_.Papiere[static_cast<std::size_t>(i)] == nummer) return true;
  return false;
}

// A y axis chosen with SwitchYAxis is not recorded, because that changes y_achsen_papier_ and not
// definition_.
GrafikRecord KursWindow::Record(const std::string& name) const {
  GrafikRecord r;
  r.Name = name;
  r.Definition = definition_;
  r.Statuszeile = statuszeile_ ? 1 : 0;
  return r;
}

void KursWindow::Save() {
  // Only a window with the number of a saved chart has a caption that serves as the record's name;
  // others must get a name first.
  if (WindowNumber() != kSavedChartNumber) {
    SaveAs();
    return;
  }
  Hourglass hourglass;
  // The caption came from a saved name or from the save dialog, so it is a valid name.
  SaveChart(*env_.home, Record(ToCp1252(windowTitle()).value_or(std::string())));
}

// Repeats until a name is free, its replacement is confirmed or the user cancels; cancelling
// changes nothing.
void KursWindow::SaveAs() {
  for (;;) {
    std::optional<std::string> name = AskChartName(this);
    if (!name) return;
    std::optional<std::uint32_t> index;
    {
      Hourglass hourglass;
      // The inner block ends the hourglass before the question to the user appears.
      index = FindChart(*env_.home, *name);
    }
    if (index && !ConfirmReplaceChart(this)) continue;
    Hourglass hourglass;
    WriteChart(*env_.home, index, Record(*name));
    setWindowTitle(FromCp1252(*name));
    // From now on Save() writes under the new caption without asking.
    SetWindowNumber(kSavedChartNumber);
    return;
  }
}

// grab() paints the children too, so the image carries the cursor line if one is shown.
QImage KursWindow::ClientImage() { return grab().toImage(); }

void KursWindow::CopyToClipboard() { QApplication::clipboard()->setImage(ClientImage()); }

}  // namespace tresolin
