// A chart page as the printer gets it, written by QPrinter into a PDF file and read back with
// poppler: the title line and the statistics table in each display mode.
#include "charts/ui/chart_printing.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

#include "framework/testing/gui_harness.h"
#include "framework/testing/pdf_printer.h"

namespace tresolin {
namespace {

const Datum kStart{1, 1, 1990};

Datum Day(int offset) {
  Datum d = kStart;
  for (int i = 0; i < offset; ++i) d = NextDay(d);
  return d;
}

std::vector<KursRecord> Prices(std::initializer_list<std::pair<int, double>> days) {
  std::vector<KursRecord> out;
  for (auto [offset, price] : days) out.push_back({price, Day(offset)});
  return out;
}

// The text line of the page that starts with `name`, with single blanks.
QString LineOf(const QString& text, const QString& name) {
  for (const QString& line : text.split('\n'))
    if (line.trimmed().startsWith(name + " ") || line.trimmed() == name) return line.simplified();
  return {};
}

class ChartPrintingTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing::EnsureApplication(); }

  // Alpha falls to 90 on day 20 and rises to 120 on day 40; Beta climbs straight from 2000 to 2500.
  void Build(std::uint8_t darstellung) {
    definition = GrafikDefinition{};
    definition.AnzahlPapiere = 2;
    definition.Papiere = {0, 1, -1, -1, -1};
    definition.Darstellung = static_cast<DisplayMode>(darstellung);
    NormaliseDefinition(definition);
    const std::vector<std::vector<KursRecord>> prices = {Prices({{0, 100}, {10, 110}, {20, 90}, {40, 120}}),
                                                         Prices({{0, 2000}, {40, 2500}})};
    series = BuildSeriesFromPrices(definition, {kStart, Day(40)}, prices);
  }

  // The page as a colour printer of 300 dpi prints it on landscape A4.
  QString Print(const QString& name, const QString& title) {
    ChartPicture pic;
    pic.series = &series;
    pic.definition = &definition;
    ChartPage page;
    page.chart = PaperPicture(pic, false);
    page.title = title;
    page.names = {"Alpha", "Beta", "", ""};
    const QString pdf = dir.filePath(name + ".pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setResolution(300);
    QPainter p(&printer);
    DrawChartPage(p, QRect(0, 0, printer.width(), printer.height()), PageArea::kWholePage, page);
    p.end();
    EXPECT_FALSE(
        testing::PdfPage(pdf, 1, 50, QString(TRESOLIN_SCREENSHOT_DIR) + "/" + name + ".png").isNull());
    return testing::PdfText(pdf);
  }

  GrafikDefinition definition;
  ChartSeries series;
  QTemporaryDir dir;
};

TEST_F(ChartPrintingTest, TheTableGivesEachSecuritysExtremesWithTheirDaysAndItsMean) {
  struct Case {
    std::uint8_t darstellung;
    const char* alpha;  // the rows as the page shows them
    const char* beta;
  };
  const Case cases[] = {
      {0, "Alpha 90.00 am: 21.01.1990 120.00 am: 10.02.1990 103.90",
       "Beta 2000.00 am: 01.01.1990 2500.00 am: 10.02.1990 2250.00"},
      // Percent of the first day: "%" after every value.
      {1, "Alpha -10.00% am: 21.01.1990 20.00% am: 10.02.1990 3.90%",
       "Beta 0.00% am: 01.01.1990 25.00% am: 10.02.1990 12.50%"},
      // Percent of the first security: its own row has the name only.
      {2, "Alpha", "Beta 1931.82% am: 11.01.1990 2500.00% am: 21.01.1990 2173.10%"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.darstellung);
    Build(c.darstellung);
    const QString text = Print(QString("kursgrafik_%1").arg(c.darstellung), "Kursgrafik");
    EXPECT_TRUE(text.contains("Kursgrafik 01.01.1990 bis 10.02.1990")) << text.toStdString();
    EXPECT_EQ(LineOf(text, "Papiername"), "Papiername Kursminimum Kursmaximum Durchschnitt");
    EXPECT_EQ(LineOf(text, "Alpha"), c.alpha);
    EXPECT_EQ(LineOf(text, "Beta"), c.beta);
  }
}

}  // namespace
}  // namespace tresolin
