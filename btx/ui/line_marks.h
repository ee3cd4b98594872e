// What the two mark dialogs (BTX_BESCHR_DATUM, BTX_BESCHR_KURS) share: the line in a fixed-pitch
// edit whose selection gives the columns, and a marked field shown as its columns and its text.
#pragma once

#include <cstdint>
#include <string>

#include "framework/dialog.h"

namespace tresolin {

// Columns and text of a field in the line, or the "not set" marks.
void ShowField(Dialog& d, int start_id, int end_id, int text_id, const std::string& line, std::uint8_t start,
               std::uint8_t end);
// The line (Windows-1252) in the read-only edit `id`, cursor at its start, with the focus.
void SetUpLineText(Dialog& d, int id, const std::string& line);
// What a field shows while it is not marked.
QString NotSetText();

}  // namespace tresolin
