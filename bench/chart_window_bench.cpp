// Opening a chart window: 4 securities with 40 years of daily prices each and all three moving
// averages, side by side with the baselines of the same run.
//   OpenChart        - BuildSeries from the files, label columns, first paint into a 1000 x 700 image
//   ReadPrices       - the four price files read and decoded (the baseline of OpenChart)
//   FirstPaint       - the first paint alone, from the built series
//   PlainPolylines   - QPainter::drawPolyline of the same curves and averages, every point, into the
//                      same image (the baseline of FirstPaint)
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <cmath>
#include <vector>

#include "charts/ui/chart_drawing.h"
#include "store/testing/temp_home.h"

namespace {

using namespace tresolin;

constexpr int kYears = 40;
constexpr int kDays = kYears * 365 + kYears / 4;
const QSize kSize(1000, 700);

struct Fixture {
  testing::TempHome home;
  GrafikDefinition definition;
  Fixture() {
    for (int nummer = 0; nummer < 4; ++nummer) {
      std::string bytes;
      Datum d{1, 1, 1960};
      std::uint8_t rec[KursRecord::kSize];
      for (int i = 0; i < kDays; ++i, d = NextDay(d)) {
        // Working days only, like a real price history.
        const int weekday = i % 7;
        if (weekday >= 5) continue;
        EncodeKursRecord({100.0 + nummer * 10 + 30 * std::sin(i / (50.0 + nummer)) + (i % 13) * 0.5, d}, rec);
        bytes.append(reinterpret_cast<const char*>(rec), KursRecord::kSize);
      }
      home.Write(PriceFileName(nummer), bytes);
      definition.Papiere[definition.AnzahlPapiere++] = static_cast<std::int16_t>(nummer);
    }
    definition.Tage30 = definition.Tage90 = definition.Tage200 = 1;
    NormaliseDefinition(definition);
  }
};

Fixture& Get() {
  static Fixture f;
  return f;
}

ChartPicture PictureOf(const ChartSeries& s, const GrafikDefinition& d) {
  ChartPicture pic;
  pic.series = &s;
  pic.definition = &d;
  pic.achsen = ComputeAchsenbreiten(s, d, TextMetricsOf(pic.font).ziffernbreite);
  pic.y_achsen_papier = s.YAchsenPapier;
  return pic;
}

void BM_OpenChart(benchmark::State& state) {
  Fixture& f = Get();
  QImage image(kSize, QImage::Format_RGB32);
  for (auto _ : state) {
    ChartSeries s = BuildSeries(f.home.home(), f.definition);
    image.fill(Qt::white);
    QPainter p(&image);
    DrawChart(p, image.rect(), PictureOf(s, f.definition));
    benchmark::DoNotOptimize(image.bits());
  }
}

void BM_ReadPrices(benchmark::State& state) {
  Fixture& f = Get();
  for (auto _ : state) {
    for (int nummer = 0; nummer < 4; ++nummer) {
      std::vector<KursRecord> prices = ReadAllPrices(f.home.home(), nummer);
      benchmark::DoNotOptimize(prices.data());
    }
  }
}

void BM_FirstPaint(benchmark::State& state) {
  Fixture& f = Get();
  const ChartSeries s = BuildSeries(f.home.home(), f.definition);
  const ChartPicture pic = PictureOf(s, f.definition);
  QImage image(kSize, QImage::Format_RGB32);
  for (auto _ : state) {
    image.fill(Qt::white);
    QPainter p(&image);
    DrawChart(p, image.rect(), pic);
    benchmark::DoNotOptimize(image.bits());
  }
}

void BM_PlainPolylines(benchmark::State& state) {
  Fixture& f = Get();
  const ChartSeries s = BuildSeries(f.home.home(), f.definition);
  const ChartPicture pic = PictureOf(s, f.definition);
  QImage image(kSize, QImage::Format_RGB32);
  const ChartLayout l = LayoutChart(image.rect(), pic);
  // The same curves with every point they join, built before the clock runs.
  std::vector<std::pair<QColor, QPolygon>> lines;
  for (int i = 0; i < 4; ++i) {
    const auto& pts = s.Reihen[static_cast<std::size_t>(i)];
    const SeriesStatistik& st = s.Statistik[static_cast<std::size_t>(i)];
    const double scale = l.hoehe / (st.Max - st.Min);
    auto xy = [&](std::size_t k, double v) {
      return QPoint(static_cast<int>(std::lround(l.plot_left + static_cast<double>(k) * l.pro_tag)),
                    static_cast<int>(std::lround(l.null_linie - (v - st.Min) * scale)));
    };
    QPolygon curve;
    for (std::size_t k = 0; k < pts.size(); ++k)
      if (HasValue(pts[k].Kurs) && !pts[k].Interpoliert) curve << xy(k, pts[k].Kurs);
    lines.emplace_back(pic.colours[static_cast<std::size_t>(i)], curve);
    for (double KursPunkt::*field : {&KursPunkt::Schnitt30, &KursPunkt::Schnitt90, &KursPunkt::Schnitt200}) {
      QPolygon avg;
      for (std::size_t k = 0; k < pts.size(); ++k)
        if (HasValue(pts[k].*field)) avg << xy(k, pts[k].*field);
      lines.emplace_back(pic.colours[static_cast<std::size_t>(i)], avg);
    }
  }
  for (auto _ : state) {
    image.fill(Qt::white);
    QPainter p(&image);
    for (const auto& [colour, polygon] : lines) {
      p.setPen(QPen(colour, 1));
      p.drawPolyline(polygon);
    }
    benchmark::DoNotOptimize(image.bits());
  }
}

BENCHMARK(BM_OpenChart)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadPrices)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainPolylines)->Unit(benchmark::kMillisecond);

}  // namespace
