// The description editor without its dialogs: the sample text's lines and one ZeilenEintrag per
// line, laying an existing description over a new sample, the rules for marking a date, a price
// and a reference, saving, and the two tests over the line list and the scratch file
// fehlkurs.tmp (the description's price identifications that fit no line of the sample).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "btx/core/btx_records.h"
#include "btx/core/descriptions.h"
#include "store/core/data_home.h"

namespace tresolin {

// A sample keeps at most this many lines; the rest is cut with the "too large" message. (The
// old list control held about this many lines of captured text.)
inline constexpr std::size_t kMaxSampleLines = 8000;
// A reference text is stored with at most this many characters.
inline constexpr std::size_t kMaxRefTextLength = 20;
// A date selection is cut to this many characters.
inline constexpr std::size_t kMaxDateTextLength = 10;

// --- Marking one line (the date and price dialogs work on a copy of the line's entry) ---

enum class MarkResult {
  kOk,
  kEmptySelection,  // beep, nothing changes
  kInvalidDate,     // BTX_BESCHR_DATUMFEHLER
  kInvalidPrice,    // BTX_UNGUELTIGER_KURS
  kAmbiguous,       // BTX_REFERENZ_MEHRDEUTIG (or, when unfixing, ..._MUSSFESTBLEIBEN)
};

// "&Datum": a selection of more than 10 characters is cut to its first 10.
MarkResult MarkDate(ZeilenEintrag& copy, std::string_view line, int sel_start, int sel_end);

// "&Kurs", first step: whether the selected text is a price (the reading's number rule).
MarkResult CheckPriceSelection(std::string_view line, int sel_start, int sel_end);

// BTX_KURSEING: the starting texts of the name and the factor field.
struct KursEingabe {
  std::string name;
  std::string factor;
};
KursEingabe KursEingabeStart(const DataHome& home, const ZeilenEintrag& copy);

// OK of BTX_KURSEING, the checks in their order; both messages may be due.
struct KursEingabeCheck {
  bool name_missing = false;    // "Papiername fehlt!"
  bool factor_invalid = false;  // "Korrekturfaktor fehlerhaft!"
  double factor = 1.0;
  bool ok() const { return !name_missing && !factor_invalid; }
};
KursEingabeCheck CheckKursEingabe(std::string_view name, std::string_view factor_text);

// The price part of a successful "&Kurs".
void SetPrice(ZeilenEintrag& copy, int sel_start, int sel_end, std::int16_t papier, double factor);

// "&Referenz". Without a fixed line number, a text that also stands at these columns of another,
// different line is refused. A selection longer than 20 characters is cut, with its end column,
// to 20 characters.
MarkResult MarkReference(ZeilenEintrag& copy, const std::vector<std::string>& lines, std::size_t line_index,
                         int sel_start, int sel_end, bool line_fixed);

// The ambiguity test on the line's own text and the given columns.
bool ReferenceAmbiguous(const std::vector<std::string>& lines, std::size_t line_index, int start, int end);

// Unchecking "&Zeilennummer fest": refused (the box stays checked) while the copy's reference is
// ambiguous.
bool MayUnfixLine(const ZeilenEintrag& copy, const std::vector<std::string>& lines, std::size_t line_index);

// OK of BTX_BESCHR_KURS: the line number is fixed to this line when the box is checked.
void FinishPriceCopy(ZeilenEintrag& copy, std::size_t line_index, bool line_fixed);

// OK of BTX_BESCHR_KURS / BTX_BESCHR_DATUM enabled.
bool PriceCopyComplete(const ZeilenEintrag& copy);
bool DateCopyComplete(const ZeilenEintrag& copy);

// --- The editor ---

enum class SaveOutcome { kSavedInPlace, kSavedNew, kNameOfAnother, kTooManyDescriptions };

struct FehlkursCandidate {
  std::size_t line;
  std::string text;  // the line padded to 42 characters, then its number right-aligned in 4
};

class DescriptionEditor {
 public:
  // Opens the editor on a sample for a new description (number none) or description n: empties
  // the scratch file, reads the sample (at most max_lines lines), lays the description over it
  // and writes its identifications that fit no line to the scratch file.
  DescriptionEditor(const DataHome& home, std::optional<int> number, const std::filesystem::path& sample,
                    std::size_t max_lines = kMaxSampleLines);

  std::optional<int> number() const { return number_; }
  // True when the sample had more lines than the editor takes (BTX_TEXTFILEZUGROSS).
  bool truncated() const { return truncated_; }
  const std::vector<std::string>& lines() const { return lines_; }
  const std::vector<ZeilenEintrag>& entries() const { return entries_; }
  // Date identifications of the description whose line lies beyond the sample's last line. They
  // have no line to show on, and are kept unchanged when the description is saved.
  const std::vector<DatumkennungRecord>& carried_dates() const { return carried_dates_; }

  // The editor's status fields for a selected line: "Kurs", the security's name and the price
  // text for a price line; "Datum" and the date text for a date line; empty for a plain line.
  struct LineStatus {
    std::string kind, detail, price;
    friend bool operator==(const LineStatus&, const LineStatus&) = default;
  };
  LineStatus StatusOf(std::size_t line) const;

  void SetEntry(std::size_t line, const ZeilenEintrag& entry);
  void ClearLine(std::size_t line);  // "&Löschen"

  // The starting text of the save dialog's name field.
  std::string NameForSaving() const;
  // Saves under the name: in place when it is this description's name, as a new description when
  // no description has it (also when an existing one was being edited), refused when another
  // description has it. On success the editor's number is the saved description's.
  SaveOutcome Save(std::string_view name);

  // "DatTest": the first date line whose text is no valid date.
  std::optional<std::size_t> FirstDateError() const;

  // "KurTest", missing prices: senseless for a new description.
  bool MissingPricesTestSenseless() const { return !number_; }
  std::vector<KurskennungRecord> ScratchRecords() const;
  void DropScratchRecord(std::size_t index);  // "&Löschen"
  // Plain lines showing the record's reference at its reference columns.
  std::vector<FehlkursCandidate> Candidates(const KurskennungRecord& record) const;
  // "&Zeilennr" with a picked line: the record leaves the scratch file and the line becomes a
  // price line with the record's fields, fixed to that line.
  void MoveScratchRecordToLine(std::size_t index, std::size_t line);
  // Field 302 of BTX_KURS_UEBERFLUESSIG.
  static std::string ZeileText(const KurskennungRecord& record);

  // "KurTest", price errors: price lines whose price text is no number, from line 0.
  std::vector<std::size_t> PriceErrorLines() const;
  // The security's name padded to 26 characters, then the price text as found.
  std::string PriceErrorText(std::size_t line) const;

 private:
  const DataHome& home_;
  std::optional<int> number_;
  bool truncated_ = false;
  std::vector<std::string> lines_;
  std::vector<ZeilenEintrag> entries_;
  std::vector<DatumkennungRecord> carried_dates_;
};

}  // namespace tresolin
