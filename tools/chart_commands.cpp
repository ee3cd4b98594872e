// The chart commands: a chart's prepared series, and the saved charts.
#include <ostream>
#include <string>

#include "charts/core/chart_series.h"
#include "charts/core/saved_charts.h"
#include "store/core/datum.h"
#include "store/core/master_file.h"
#include "store/core/text.h"
#include "tools/chart_portfolio_commands.h"

namespace tresolin::tool {

namespace {

// Prints chart data as tab-separated text. The series command turns its words into one
// GrafikDefinition, tests it, normalises it and only then has the series built, so nothing is
// printed before the last check has passed. The charts command just lists the saved records.
// Failures leave as exceptions: UsageError for words that cannot be read, RefusedError for a
// request that reads well but cannot be charted. A missing number is printed as "-" so that the
// columns keep their places.
std::string ValueOrDash(double v) { return HasValue(v) ? FormatReal(v) : std::string("-"); }

// A date as the date entry takes it; an empty text is open.
Datum ParseDateOption(const std::string& text, const Datum& open) {
  if (text.empty()) return open;
  Datum d = ParseDatum(text, true);
  if (IsInvalidDatum(d)) throw UsageError("not a date: " + text);
  return d;
}

GrafikDefinition ParseSeriesArguments(const ToolContext& ctx) {
  GrafikDefinition d;
  const std::vector<std::string>& a = ctx.args;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Moves i on to the option's value, so the loop's own ++i then passes over it. The message
    // still names the option because i has not moved when the test fails. The next word is taken
    // whatever it looks like, even one that begins with "--".
    auto value = [&]() -> const std::string& {
      if (i + 1 >= a.size()) throw UsageError(a[i] + " needs a value");
      return a[++i];
    };
    if (a[i] == "--start") {
      d.Startdatum = ParseDateOption(value(), OpenStartDatum());
    } else if (a[i] == "--end") {
      d.Enddatum = ParseDateOption(value(), OpenEndDatum());
    } else if (a[i] == "--tage30") {
      d.Tage30 = 1;
    } else if (a[i] == "--tage90") {
      d.Tage90 = 1;
    } else if (a[i] == "--tage200") {
      d.Tage200 = 1;
    } else if (a[i] == "--durchschn") {
      d.Durchschn = 1;
    } else if (a[i] == "--mulyachse") {
      d.MulYAchse = 1;
    } else if (a[i] == "--darstellung") {
      const std::string& v = value();
      if (v != "0" && v != "1" && v != "2") throw UsageError("--darstellung is 0, 1 or 2");
      // The test above leaves a single digit, so '2' - '0' gives mode 2.
      d.Darstellung = static_cast<DisplayMode>(v[0] - '0');
    } else if (a[i].starts_with("--")) {
      throw UsageError("unknown option: " + a[i]);
    } else {
      // Has to come before the store below: AnzahlPapiere is also the index of the next free slot
      // in Papiere. The order of the words is kept, which decides which security is the first.
      if (d.AnzahlPapiere == kMaxChartSecurities) throw UsageError("at most 4 securities");
      const int nummer = ParseNummer(a[i]);
      if (SecurityName(ctx.home, nummer).empty()) throw UsageError("no security number " + a[i]);
      d.Papiere[d.AnzahlPapiere++] = static_cast<std::int16_t>(nummer);
    }
  }
  if (d.AnzahlPapiere == 0) throw UsageError("no security given");
  return d;
}

int RunSeries(ToolContext& ctx) {
  GrafikDefinition d = ParseSeriesArguments(ctx);
  // The settings dialog's own checks.
  if (d.Darstellung == DisplayMode::kPercentOfFirst && d.AnzahlPapiere < 2)
    throw RefusedError("relative to the first security needs at least 2 securities");
  // The comparison is strict, so equal start and end dates are refused too.
  if (!DatumBefore(d.Startdatum, d.Enddatum)) throw RefusedError("the start date is not before the end date");
  NormaliseDefinition(d);
  // Works on the normalised definition, and an unbuildable period must be caught before
  // BuildSeries is called with the same definition.
  const ChartPeriod period = EffectivePeriod(ctx.home, d);
  if (!IsBuildablePeriod(period))
    throw RefusedError("no period: the start lies after the end or there are no prices");
  const ChartSeries s = BuildSeries(ctx.home, d);

  ctx.out << "Zeitraum\t" << FormatDatum(s.EffStart) << '\t' << FormatDatum(s.EffEnde) << '\n';
  for (int i = 0; i < d.AnzahlPapiere; ++i) {
    const SeriesStatistik& st = s.Statistik[static_cast<std::size_t>(i)];
    // Without a counted price Min, Max and Schnitt mean nothing and become dashes. With prices,
    // the average alone can still be missing, hence its extra ValueOrDash.
    const bool defined = st.Anzahl > 0;
    ctx.out << "Statistik\t" << i << '\t' << (defined ? FormatReal(st.Min) : "-") << '\t'
            << (defined ? FormatReal(st.Max) : "-") << '\t' << (defined ? ValueOrDash(st.Schnitt) : "-")
            << '\n';
  }
  ctx.out << "Gesamt\t" << (s.GesamtDefiniert ? FormatReal(s.GesamtMin) : "-") << '\t'
          << (s.GesamtDefiniert ? FormatReal(s.GesamtMax) : "-") << '\t' << int{s.YAchsenPapier} << '\n';
  // The first series sets the number of rows and the date of each, so the series of all charted
  // securities must have the same days at the same index. Two securities give rows of 1 + 2 * 5 =
  // 11 columns.
  const std::size_t days = s.Reihen[0].size();
  for (std::size_t k = 0; k < days; ++k) {
    ctx.out << FormatDatum(s.Reihen[0][k].Datum);
    for (int i = 0; i < d.AnzahlPapiere; ++i) {
      const KursPunkt& p = s.Reihen[static_cast<std::size_t>(i)][k];
      ctx.out << '\t' << ValueOrDash(p.Kurs) << '\t' << (p.Interpoliert ? 1 : 0) << '\t'
              << ValueOrDash(p.Schnitt30) << '\t' << ValueOrDash(p.Schnitt90) << '\t'
              << ValueOrDash(p.Schnitt200);
    }
    ctx.out << '\n';
  }
  return kExitOk;
}

int RunCharts(ToolContext& ctx) {
  ExpectArgCount(ctx, 0);
  const std::vector<GrafikRecord> charts = ReadAllCharts(ctx.home);
  for (std::size_t i = 0; i < charts.size(); ++i) {
    const GrafikRecord& r = charts[i];
    ctx.out << i << '\t' << ToUtf8(r.Name) << '\t' << int{r.Definition.AnzahlPapiere} << '\t';
    // Goes through all slots of Papiere, used or not; the count printed before them tells how many
    // are in use.
    for (std::size_t k = 0; k < r.Definition.Papiere.size(); ++k)
      ctx.out << (k ? "," : "") << r.Definition.Papiere[k];
    ctx.out << '\t' << static_cast<int>(r.Definition.Darstellung) << '\t' << int{r.Statuszeile} << '\n';
  }
  return kExitOk;
}

constexpr ToolCommand kCommands[] = {
    {"series",
     "series [--start DATE] [--end DATE] [--tage30] [--tage90] [--tage200] [--durchschn] [--mulyachse] "
     "[--darstellung 0/1/2] NUMMER...",
     RunSeries, Access::kReads},
    {"charts", "charts", RunCharts, Access::kReads},
};

}  // namespace

std::span<const ToolCommand> ChartCommands() { return kCommands; }

}  // namespace tresolin::tool
