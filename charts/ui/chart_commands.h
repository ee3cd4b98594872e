// The frame's chart commands: a new chart, a saved chart, a chart whose settings change, and
// the background of every open chart after the program settings changed.
#pragma once

#include "charts/ui/kurs_window.h"

namespace tresolin {

class MdiFrame;

// "&Neu...": the definition dialog for a new chart, then its window.
void NewChart(MdiFrame& frame, const ChartEnvironment& env);
// "&Gespeicherte Grafiken...": the list of saved charts; opening one shows its window.
void OpenSavedChart(MdiFrame& frame, const ChartEnvironment& env);
// A chart window asked for its settings: the dialog with its definition, then a new window with
// the same caption, number and legend in the old one's place.
void ChangeChart(MdiFrame& frame, const ChartEnvironment& env, KursWindow& window);
// The background of every open chart window follows chart colour 1 again.
void ApplyChartBackground(MdiFrame& frame);

}  // namespace tresolin
