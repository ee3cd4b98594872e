// Every profile key of the program with its default. A missing key is recognised by reading it
// with an impossible value and gets its default written at once, so that after the first run
// the profile holds every key.
#pragma once

#include <string>

#include "store/core/profile.h"

namespace tresolin {

// Reads an integer key; when it reads as `impossible` the default is written and returned.
int ReadIntOrWriteDefault(Profile& p, std::string_view section, std::string_view key, int impossible,
                          int fallback);

struct FramePlacement {
  int x = 50, y = 40, w = 500, h = 400;
};
// HAUPTFENSTER x, y, w, h: all four written with 50, 40, 500, 400 when x is missing; otherwise
// y, w, h are read as they stand (a missing one reads as 9999).
FramePlacement ReadFramePlacement(Profile& p);
void WriteFramePlacement(Profile& p, const FramePlacement& placement);
bool ReadFrameMaximised(Profile& p);  // HAUPTFENSTER max, default 1
void WriteFrameMaximised(Profile& p, bool maximised);

bool ReadBlackChartBackground(Profile& p);  // OPTIONEN KwBkr, default 0
void WriteBlackChartBackground(Profile& p, bool black);

std::string ReadBtxPath(Profile& p);  // BTXERMITTELUNG PFAD, empty (not written) when missing
void WriteBtxPath(Profile& p, const std::string& path);
bool ReadDeleteCapturedFile(Profile& p);  // BTXERMITTELUNG Datei_loeschen, default 0
void WriteDeleteCapturedFile(Profile& p, bool remove);

struct ChartDialogDefaults {
  bool tage30 = false, tage90 = false, tage200 = false, durchschn = false, mulyachse = false;
  int darstellung = 0;
  friend bool operator==(const ChartDialogDefaults&, const ChartDialogDefaults&) = default;
};
ChartDialogDefaults ReadChartDialogDefaults(
    Profile& p);  // DIAL_KURSGR, all six written when tage30 is missing
void WriteChartDialogDefaults(Profile& p, const ChartDialogDefaults& d);

int ReadDepotCopyKind(Profile& p);  // DEPOTFENSTER kopierart, 0 Grafik / 1 Text
void WriteDepotCopyKind(Profile& p, int kind);

struct DepotWindowSettings {
  int sortierung = 0;  // 0 Kaufdatum, 1 Papiernamen
  bool zusammenfassen = false;
  friend bool operator==(const DepotWindowSettings&, const DepotWindowSettings&) = default;
};
DepotWindowSettings ReadDepotWindowSettings(Profile& p);  // both written when sortierung is missing
void WriteDepotWindowSettings(Profile& p, const DepotWindowSettings& s);

}  // namespace tresolin
