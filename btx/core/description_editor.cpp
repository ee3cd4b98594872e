/*
 * Holds a sample text's lines with one entry per line, and turns column selections into entries
 * that can be saved as a BTX description. The free functions check a selection and change only a
 * copy of an entry; the copy reaches the editor through SetEntry. Price identifications live in
 * two places, in the entries where a line shows them and otherwise in the scratch file, and Save
 * hands both on together. The constructor fills both places, so the scratch file on disk belongs
 * to the state of the open editor.
 */
#include "btx/core/description_editor.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <tuple>

#include "btx/core/captured_text.h"
#include "btx/core/reference_index.h"
#include "store/core/master_file.h"
#include "store/core/real6.h"
#include "store/core/record_file.h"
#include "store/core/text.h"

namespace tresolin {

namespace {

// 255 is kColumnNotSet, so the limit is 254: a selection starting at column 300 is stored as 254
// and still counts as set.
std::uint8_t Column(int c) { return static_cast<std::uint8_t>(std::clamp(c, 0, 254)); }

bool AmbiguousText(const std::vector<std::string>& lines, std::size_t line_index, int start, int end,
                   std::string_view text) {
  // Lines are compared by content, not by index, so an exact duplicate of the own line does not
  // make the text ambiguous.
  const std::string& own = lines[line_index];
  for (const std::string& other : lines)
    if (other != own && CutField(other, start, end) == text) return true;
  return false;
}

Bytes EncodeAll(const std::vector<KurskennungRecord>& records) {
  // The size is fixed up front because each record is encoded straight into its slot: record 2
  // starts at byte 76. No records give an empty buffer.
  Bytes b(records.size() * KurskennungRecord::kSize);
  for (std::size_t i = 0; i < records.size(); ++i)
    EncodeKurskennung(records[i], b.data() + i * KurskennungRecord::kSize);
  return b;
}

}  // namespace

MarkResult MarkDate(ZeilenEintrag& copy, std::string_view line, int sel_start, int sel_end) {
  if (sel_end <= sel_start) return MarkResult::kEmptySelection;
  // Cut before the check, so that the text tested is the text the stored columns cover: a
  // selection 5-20 is tested and stored as 5-15. A refused selection leaves the copy as it was.
  sel_end = std::min(sel_end, sel_start + static_cast<int>(kMaxDateTextLength));
  if (!ReadDateText(CutField(line, sel_start, sel_end))) return MarkResult::kInvalidDate;
  copy.Status = Zeilenstatus::Datum;
  copy.KursStart = Column(sel_start);
  copy.KursEnde = Column(sel_end);
  return MarkResult::kOk;
}

MarkResult CheckPriceSelection(std::string_view line, int sel_start, int sel_end) {
  return ReadPriceText(CutField(line, sel_start, sel_end)) ? MarkResult::kOk : MarkResult::kInvalidPrice;
}

KursEingabe KursEingabeStart(const DataHome& home, const ZeilenEintrag& copy) {
  if (copy.Status != Zeilenstatus::Kurs) return {"", "1"};
  // Room for the longest double: "%.3f" needs up to 309 digits before the point, plus sign, point
  // and three decimals.
  char factor[512];
  std::snprintf(factor, sizeof factor, "%.3f", copy.Korrekturfaktor);
  return {SecurityName(home, copy.Papier), factor};
}

KursEingabeCheck CheckKursEingabe(std::string_view name, std::string_view factor_text) {
  KursEingabeCheck c;
  c.name_missing = name.empty();
  // The factor has no comma rule. A factor without a six-byte form could not be saved.
  std::optional<double> f;
  // ParseNumber would take a comma as the decimal point, so a text such as "1,5" is kept from it
  // and ends up as factor_invalid.
  if (factor_text.find(',') == std::string_view::npos) f = ParseNumber(factor_text);
  if (f && FitsReal6(*f))
    c.factor = *f;
  else
    c.factor_invalid = true;
  return c;
}

// Leaves the reference fields and Zeile alone, so a reference marked earlier survives a new price
// selection.
void SetPrice(ZeilenEintrag& copy, int sel_start, int sel_end, std::int16_t papier, double factor) {
  copy.Status = Zeilenstatus::Kurs;
  copy.KursStart = Column(sel_start);
  copy.KursEnde = Column(sel_end);
  copy.Papier = papier;
  copy.Korrekturfaktor = factor;
  copy.Kennbyte = kKennbyte;
}

bool ReferenceAmbiguous(const std::vector<std::string>& lines, std::size_t line_index, int start, int end) {
  return AmbiguousText(lines, line_index, start, end, CutField(lines[line_index], start, end));
}

MarkResult MarkReference(ZeilenEintrag& copy, const std::vector<std::string>& lines, std::size_t line_index,
                         int sel_start, int sel_end, bool line_fixed) {
  if (sel_end <= sel_start) return MarkResult::kEmptySelection;
  // Cut before the ambiguity test, which must judge the columns that are stored: 3-40 becomes
  // 3-23. Two lines that differ only after column 23 are therefore ambiguous.
  sel_end = std::min(sel_end, sel_start + static_cast<int>(kMaxRefTextLength));
  if (!line_fixed && ReferenceAmbiguous(lines, line_index, sel_start, sel_end)) return MarkResult::kAmbiguous;
  copy.RefStart = Column(sel_start);
  copy.RefEnde = Column(sel_end);
  copy.RefText = std::string(CutField(lines[line_index], sel_start, sel_end));
  return MarkResult::kOk;
}

bool MayUnfixLine(const ZeilenEintrag& copy, const std::vector<std::string>& lines, std::size_t line_index) {
  // Without a reference there is nothing to test yet; MarkReference makes the test when one is
  // marked with the line not fixed.
  if (copy.RefStart == kColumnNotSet) return true;
  return !AmbiguousText(lines, line_index, copy.RefStart, copy.RefEnde, copy.RefText);
}

void FinishPriceCopy(ZeilenEintrag& copy, std::size_t line_index, bool line_fixed) {
  copy.Zeile = line_fixed ? static_cast<std::int32_t>(line_index) : kAnyLine;
}

bool PriceCopyComplete(const ZeilenEintrag& copy) {
  // Testing the start columns is enough, since the marking functions set start and end together
  // and Column never yields 255.
  return copy.KursStart != kColumnNotSet && copy.RefStart != kColumnNotSet;
}

bool DateCopyComplete(const ZeilenEintrag& copy) { return copy.KursStart != kColumnNotSet; }

DescriptionEditor::DescriptionEditor(const DataHome& home, std::optional<int> number,
                                     const std::filesystem::path& sample, std::size_t max_lines)
    : home_(home), number_(number) {
  Description d;
  if (number_) d = LoadDescription(home_, *number_);

  // The sample is read before the scratch file is touched, so a sample that cannot be read
  // changes nothing.
  CapturedLineReader reader(home_.fs(), sample);
  std::string line;
  while (reader.Next(line)) {
    // Tested only after a further line was read, so a sample of exactly max_lines lines does not
    // count as truncated.
    if (lines_.size() >= max_lines) {
      truncated_ = true;
      break;
    }
    lines_.push_back(line);
  }

  entries_.resize(lines_.size());
  std::vector<KurskennungRecord> unmatched;
  if (number_) {
    ReferenceIndex index(d.prices);
    std::size_t next_date = 0;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
      // One pass suffices because dates are stored in ascending line order, as Save writes them. A
      // date takes precedence over a price identification that would fit the same line.
      if (next_date < d.dates.size() && d.dates[next_date].Zeile == static_cast<std::int64_t>(i)) {
        const auto& r = d.dates[next_date++];
        entries_[i].Status = Zeilenstatus::Datum;
        entries_[i].KursStart = r.DatumStart;
        entries_[i].KursEnde = r.DatumEnde;
      } else if (auto found = index.Find(lines_[i], static_cast<std::int64_t>(i))) {
        // The record stays available: it becomes the entry of every line it fits.
        entries_[i] = PriceLineEntry(d.prices[*found]);
      }
    }
    for (; next_date < d.dates.size(); ++next_date)
      if (d.dates[next_date].Zeile >= static_cast<std::int64_t>(lines_.size()))
        carried_dates_.push_back(d.dates[next_date]);

    using Key = std::tuple<int, int, int, int, std::string, int>;
    // Generic because it takes both line entries and stored records. Line number and factor take
    // no part in the comparison.
    auto key = [](const auto& e) {
      return Key{e.KursStart, e.KursEnde, e.RefStart, e.RefEnde, e.RefText, e.Papier};
    };
    std::set<Key> shown;
    for (const auto& e : entries_)
      if (e.Status == Zeilenstatus::Kurs) shown.insert(key(e));
    for (const auto& r : d.prices)
      if (!shown.count(key(r))) unmatched.push_back(r);
  }
  // Written even when nothing is left over, which clears the records of an earlier editor session.
  WriteDataFile(home_, files::kFehlkursTmp, EncodeAll(unmatched));
}

DescriptionEditor::LineStatus DescriptionEditor::StatusOf(std::size_t line) const {
  const ZeilenEintrag& e = entries_.at(line);
  std::string cut(CutField(lines_[line], e.KursStart, e.KursEnde));
  switch (e.Status) {
    case Zeilenstatus::Kurs:
      return {"Kurs", SecurityName(home_, e.Papier), cut};
    case Zeilenstatus::Datum:
      return {"Datum", cut, ""};
    default:
      return {};
  }
}

void DescriptionEditor::SetEntry(std::size_t line, const ZeilenEintrag& entry) { entries_.at(line) = entry; }

void DescriptionEditor::ClearLine(std::size_t line) { entries_.at(line) = ZeilenEintrag{}; }

std::string DescriptionEditor::NameForSaving() const {
  return number_ ? DescriptionName(home_, *number_) : std::string();
}

SaveOutcome DescriptionEditor::Save(std::string_view name) {
  // The name decides the target: an owner equal to number_ is overwritten, another owner is
  // refused, and no owner means -1, a new description. A new description in the editor has no
  // number, so any owner counts as another.
  std::optional<int> owner = FindDescriptionByName(home_, name);
  if (owner && owner != number_) return SaveOutcome::kNameOfAnother;
  try {
    // number_ changes only once saving has succeeded, so a second Save under the same name then
    // goes in place.
    number_ = SaveDescription(home_, owner ? *owner : -1, name, ScratchRecords(), entries_, carried_dates_);
  } catch (const TooManyDescriptions&) {
    return SaveOutcome::kTooManyDescriptions;
  }
  return owner ? SaveOutcome::kSavedInPlace : SaveOutcome::kSavedNew;
}

std::optional<std::size_t> DescriptionEditor::FirstDateError() const {
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const auto& e = entries_[i];
    // MarkDate checks its selection, but columns laid over from a stored description may meet
    // different text in this sample.
    if (e.Status == Zeilenstatus::Datum && !ReadDateText(CutField(lines_[i], e.KursStart, e.KursEnde)))
      return i;
  }
  return std::nullopt;
}

std::vector<KurskennungRecord> DescriptionEditor::ScratchRecords() const {
  return ReadAllRecords<KurskennungRecord>(home_, files::kFehlkursTmp, KurskennungRecord::kSize,
                                           DecodeKurskennung);
}

void DescriptionEditor::DropScratchRecord(std::size_t index) {
  // The index counts records as ScratchRecords returns them at that moment, so read the list again
  // after a removal.
  DeleteRecord(home_, files::kFehlkursTmp, static_cast<std::uint32_t>(index), KurskennungRecord::kSize);
}

std::vector<FehlkursCandidate> DescriptionEditor::Candidates(const KurskennungRecord& record) const {
  std::vector<FehlkursCandidate> out;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    // Lines already marked as price or date are passed over, so assigning a record cannot replace
    // an existing entry.
    if (entries_[i].Status != Zeilenstatus::Leer) continue;
    if (CutField(lines_[i], record.RefStart, record.RefEnde) != record.RefText) continue;
    std::string text = lines_[i];
    text += BlankString(42 - static_cast<int>(text.size()));
    char number[32];
    std::snprintf(number, sizeof number, "%4zu", i);
    out.push_back({i, text + number});
  }
  return out;
}

void DescriptionEditor::MoveScratchRecordToLine(std::size_t index, std::size_t line) {
  auto records = ScratchRecords();
  KurskennungRecord r = records.at(index);
  ZeilenEintrag& e = entries_.at(line);
  // Both at() checks come first, so a bad index throws before the file changes. The record must
  // leave the scratch file, or Save would write it twice, from there and from the entry.
  DropScratchRecord(index);
  e = PriceLineEntry(r);
  // Replaces the record's own line number, which may be kAnyLine or belong to another sample.
  e.Zeile = static_cast<std::int32_t>(line);
}

std::string DescriptionEditor::ZeileText(const KurskennungRecord& record) {
  return record.Zeile == kAnyLine ? std::string("beliebig") : std::to_string(record.Zeile);
}

std::vector<std::size_t> DescriptionEditor::PriceErrorLines() const {
  std::vector<std::size_t> out;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const auto& e = entries_[i];
    // Uses the same reading as CheckPriceSelection, so a price accepted when marked is not
    // reported here while its line and columns stay the same.
    if (e.Status == Zeilenstatus::Kurs && !ReadPriceText(CutField(lines_[i], e.KursStart, e.KursEnde)))
      out.push_back(i);
  }
  return out;
}

std::string DescriptionEditor::PriceErrorText(std::size_t line) const {
  const auto& e = entries_.at(line);
  std::string name = SecurityName(home_, e.Papier);
  name += BlankString(26 - static_cast<int>(name.size()));
  return name + std::string(CutField(lines_[line], e.KursStart, e.KursEnde));
}

}  // namespace tresolin
