// Saved charts (daten/kugrabes.dat): one 71-byte GrafikRecord per chart, in the order in which
// they were first saved. A replaced record keeps its place; a deleted one closes the gap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "charts/core/grafik_definition.h"
#include "store/core/data_home.h"

namespace tresolin {

struct GrafikRecord {
  static constexpr std::size_t kSize = 71;
  static constexpr std::size_t kNameCapacity = 41;  // at most 40 characters and the NUL
  static constexpr std::size_t kMaxNameLength = kNameCapacity - 1;

  std::string Name;  // Windows-1252 bytes; compared exactly
  GrafikDefinition Definition;
  std::uint8_t Statuszeile = 0;  // 1: the legend is shown

  friend bool operator==(const GrafikRecord&, const GrafikRecord&) = default;
};

void PrintTo(const GrafikRecord& r, std::ostream* os);  // GoogleTest shows the name and the numbers

void EncodeGrafikRecord(const GrafikRecord& r, std::uint8_t* out);
GrafikRecord DecodeGrafikRecord(const std::uint8_t* in);  // throws RecordDecodeError

std::vector<GrafikRecord> ReadAllCharts(const DataHome& home);
GrafikRecord ReadChart(const DataHome& home, std::uint32_t index);
// The first record with exactly this name.
std::optional<std::uint32_t> FindChart(const DataHome& home, const std::string& name);
// Writes the record over record `index`, or appends it when index is empty; returns its index.
// A name longer than 40 bytes is refused (std::length_error) before anything is written.
std::uint32_t WriteChart(const DataHome& home, std::optional<std::uint32_t> index,
                         const GrafikRecord& record);
// "Speichern": replaces the first record of the same name, or appends. Returns its index.
std::uint32_t SaveChart(const DataHome& home, const GrafikRecord& record);
void DeleteChart(const DataHome& home, std::uint32_t index);

// Read-only check of the saved charts: every security a chart names must exist. One line per
// finding ("file TAB what is wrong"); a damaged file is a finding too.
std::vector<std::string> CheckChartFiles(const DataHome& home);

}  // namespace tresolin
