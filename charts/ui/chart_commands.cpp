/*
 * Creates chart windows in the frame and replaces them. Each of the three opening commands first
 * gets a definition, from a dialog or the saved charts, and builds a KursWindow from it. NewChart
 * and OpenSavedChart place it through ShowChart and then apply the frame's maximise rule.
 * ChangeChart adds its window itself, since place and state come from the window it replaces.
 */
#include "charts/ui/chart_commands.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include "charts/core/saved_charts.h"
#include "charts/ui/chart_definition_dialog.h"
#include "charts/ui/saved_chart_dialogs.h"
#include "framework/cp1252.h"
#include "framework/mdi_frame.h"

namespace tresolin {
namespace {

KursWindow* ShowChart(MdiFrame& frame, KursWindow* window) {
  QMdiSubWindow* sub = frame.AddChild(window);
  // A new window takes a size that shows a chart well, within the area.
  const QSize area = frame.MdiArea()->viewport()->size();
  // The area caps the size: in an area of 500 by 600 the window becomes 500 by 420.
  sub->resize(std::min(area.width(), 640), std::min(area.height(), 420));
  return window;
}

}  // namespace

void NewChart(MdiFrame& frame, const ChartEnvironment& env) {
  GrafikDefinition definition;
  if (!RunChartDefinitionDialog(&frame, *env.home, *env.profile, definition, /*new_chart=*/true)) return;
  int n = 1;
  // Finds the lowest number that no open chart window has: with 1 and 3 open, the new chart gets
  // 2. Other kinds of child window don't count.
  for (;; ++n) {
    bool used = false;
    for (MdiChild* child : frame.Children())
      if (qobject_cast<KursWindow*>(child) != nullptr && child->WindowNumber() == n) used = true;
    if (!used) break;
  }
  auto* window =
      new KursWindow(frame, env, QString("Kursgrafik #%1").arg(n), definition, n, /*statuszeile=*/true);
  ShowChart(frame, window);
  frame.ApplyMaximiseRule(window);
}

void OpenSavedChart(MdiFrame& frame, const ChartEnvironment& env) {
  SavedChartsDialog dialog(&frame, *env.home);
  const int result = dialog.Execute();
  // Chart results start at kResultBase, so a smaller result means that no chart was picked. The
  // difference is the index ReadChart takes.
  if (result < SavedChartsDialog::kResultBase) return;
  const GrafikRecord record =
      ReadChart(*env.home, static_cast<std::uint32_t>(result - SavedChartsDialog::kResultBase));
  auto* window = new KursWindow(frame, env, FromCp1252(record.Name), record.Definition,
                                KursWindow::kSavedChartNumber, record.Statuszeile != 0);
  ShowChart(frame, window);
  frame.ApplyMaximiseRule(window);
}

void ChangeChart(MdiFrame& frame, const ChartEnvironment& env, KursWindow& window) {
  GrafikDefinition definition = window.Definition();
  if (!RunChartDefinitionDialog(&frame, *env.home, *env.profile, definition, /*new_chart=*/false)) return;
  // Everything needed from the old window is read before it closes, because closing may destroy
  // it; nothing after close() touches it.
  const QString caption = window.windowTitle();
  const int number = window.Kursgrafiknummer();
  const bool statuszeile = window.Statuszeile();
  QMdiSubWindow* old_sub = window.SubWindow();
  const bool maximised = window.IsMaximised() || (old_sub != nullptr && old_sub->isMaximized());
  // For a maximised window the normal geometry is the place it would return to, not the whole
  // area.
  const QRect place = old_sub != nullptr ? old_sub->normalGeometry().isValid() ? old_sub->normalGeometry()
                                                                               : old_sub->geometry()
                                         : QRect();
  if (old_sub != nullptr) old_sub->close();
  auto* replacement = new KursWindow(frame, env, caption, definition, number, statuszeile);
  // The new window takes the old one's place and state; whether another window is maximised
  // does not matter here.
  QMdiSubWindow* sub = frame.AddChild(replacement, /*maximise_rule=*/false);
  if (place.isValid()) sub->setGeometry(place);
  if (maximised) replacement->Maximise();
}

void ApplyChartBackground(MdiFrame& frame) {
  for (MdiChild* child : frame.Children())
    if (auto* chart = qobject_cast<KursWindow*>(child)) chart->BackgroundChanged();
}

}  // namespace tresolin
