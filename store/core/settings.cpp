/*
 * Maps typed settings to integer and text keys of the profile and back. Most readers probe an
 * integer key with a number not expected in it; getting that number back means the key is missing,
 * and the default is then written, so reading can change the profile. For grouped settings the
 * first key stands for the group: when it is missing, the whole group is written from the struct's
 * initial values. Yes/no settings are stored as 1 or 0, but the readers differ in which other
 * numbers they take as yes.
 */
#include "store/core/settings.h"

namespace tresolin {

namespace {
// A probe value must lie outside what its key normally holds, because a stored number equal to it
// is taken for missing and overwritten.
constexpr int kImpossible = 9999;
constexpr int kImpossibleMax = 100;
constexpr int kImpossibleDateiLoeschen = 255;
}  // namespace

int ReadIntOrWriteDefault(Profile& p, std::string_view section, std::string_view key, int impossible,
                          int fallback) {
  int v = p.GetInt(section, key, impossible);
  if (v != impossible) return v;
  p.WriteInt(section, key, fallback);
  return fallback;
}

FramePlacement ReadFramePlacement(Profile& p) {
  FramePlacement f;
  int x = p.GetInt("HAUPTFENSTER", "x", kImpossible);
  // Only x is tested, so a profile that has y, w and h but no x gets those three replaced by the
  // defaults.
  if (x == kImpossible) {
    WriteFramePlacement(p, f);
    return f;
  }
  f.x = x;
  f.y = p.GetInt("HAUPTFENSTER", "y", kImpossible);
  f.w = p.GetInt("HAUPTFENSTER", "w", kImpossible);
  f.h = p.GetInt("HAUPTFENSTER", "h", kImpossible);
  return f;
}

void WriteFramePlacement(Profile& p, const FramePlacement& f) {
  p.WriteInt("HAUPTFENSTER", "x", f.x);
  p.WriteInt("HAUPTFENSTER", "y", f.y);
  p.WriteInt("HAUPTFENSTER", "w", f.w);
  p.WriteInt("HAUPTFENSTER", "h", f.h);
}

bool ReadFrameMaximised(Profile& p) {
  // Only 1 counts as maximised: a stored 2 reads as false and stays in the profile, while a
  // missing key is written as 1 and reads as true.
  return ReadIntOrWriteDefault(p, "HAUPTFENSTER", "max", kImpossibleMax, 1) == 1;
}
void WriteFrameMaximised(Profile& p, bool maximised) { p.WriteInt("HAUPTFENSTER", "max", maximised ? 1 : 0); }

bool ReadBlackChartBackground(Profile& p) {
  return ReadIntOrWriteDefault(p, "OPTIONEN", "KwBkr", kImpossible, 0) == 1;
}
void WriteBlackChartBackground(Profile& p, bool black) { p.WriteInt("OPTIONEN", "KwBkr", black ? 1 : 0); }

std::string ReadBtxPath(Profile& p) { return p.GetString("BTXERMITTELUNG", "PFAD", ""); }
void WriteBtxPath(Profile& p, const std::string& path) { p.WriteString("BTXERMITTELUNG", "PFAD", path); }

bool ReadDeleteCapturedFile(Profile& p) {
  return ReadIntOrWriteDefault(p, "BTXERMITTELUNG", "Datei_loeschen", kImpossibleDateiLoeschen, 0) == 1;
}
void WriteDeleteCapturedFile(Profile& p, bool remove) {
  p.WriteInt("BTXERMITTELUNG", "Datei_loeschen", remove ? 1 : 0);
}

ChartDialogDefaults ReadChartDialogDefaults(Profile& p) {
  ChartDialogDefaults d;
  // Once tage30 exists, the other keys are read one by one through ReadIntOrWriteDefault, so a
  // single missing key is filled with 0 and the rest are kept.
  if (p.GetInt("DIAL_KURSGR", "tage30", kImpossible) == kImpossible) {
    WriteChartDialogDefaults(p, d);
    return d;
  }
  // A box is ticked by any positive number, as a hand-edited profile may hold.
  auto flag = [&](const char* key) {
    // A stored 2 gives true; 0 and -1 give false.
    return ReadIntOrWriteDefault(p, "DIAL_KURSGR", key, kImpossible, 0) > 0;
  };
  d.tage30 = flag("tage30");
  d.tage90 = flag("tage90");
  d.tage200 = flag("tage200");
  d.durchschn = flag("durchschn");
  d.mulyachse = flag("mulyachse");
  d.darstellung = ReadIntOrWriteDefault(p, "DIAL_KURSGR", "darstellung", kImpossible, 0);
  return d;
}

void WriteChartDialogDefaults(Profile& p, const ChartDialogDefaults& d) {
  p.WriteInt("DIAL_KURSGR", "tage30", d.tage30 ? 1 : 0);
  p.WriteInt("DIAL_KURSGR", "tage90", d.tage90 ? 1 : 0);
  p.WriteInt("DIAL_KURSGR", "tage200", d.tage200 ? 1 : 0);
  p.WriteInt("DIAL_KURSGR", "durchschn", d.durchschn ? 1 : 0);
  p.WriteInt("DIAL_KURSGR", "mulyachse", d.mulyachse ? 1 : 0);
  p.WriteInt("DIAL_KURSGR", "darstellung", d.darstellung);
}

int ReadDepotCopyKind(Profile& p) {
  return ReadIntOrWriteDefault(p, "DEPOTFENSTER", "kopierart", kImpossible, 0);
}
void WriteDepotCopyKind(Profile& p, int kind) { p.WriteInt("DEPOTFENSTER", "kopierart", kind); }

DepotWindowSettings ReadDepotWindowSettings(Profile& p) {
  DepotWindowSettings s;
  int sortierung = p.GetInt("DEPOTFENSTER", "sortierung", kImpossible);
  if (sortierung == kImpossible) {
    WriteDepotWindowSettings(p, s);
    return s;
  }
  s.sortierung = sortierung;
  // Any number but 0 merges, as a hand-edited profile may say.
  s.zusammenfassen = ReadIntOrWriteDefault(p, "DEPOTFENSTER", "zusammenfassen", kImpossible, 0) != 0;
  return s;
}

void WriteDepotWindowSettings(Profile& p, const DepotWindowSettings& s) {
  p.WriteInt("DEPOTFENSTER", "sortierung", s.sortierung);
  p.WriteInt("DEPOTFENSTER", "zusammenfassen", s.zusammenfassen ? 1 : 0);
}

}  // namespace tresolin
