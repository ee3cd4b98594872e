// The dialogs that create and change a watched security: the kind (PAPIERAUFNAHME_ART), one entry
// dialog per kind for a new security (PAPIERAUFNAHME_*) or a change (PAPIERAENDERN_*), the memo
// (MEMOFELDEINGABE), and the messages about names and the limit of securities.
#pragma once

#include <optional>
#include <string>

#include "store/core/data_home.h"

class QWidget;

namespace tresolin {

// Result of "&Typ ändern" in a change dialog.
inline constexpr int kTypAendern = 111;
// Results of NewSecurity and ChangeSecurity: cancelled, or written at this record position.
inline constexpr int kSecurityWrittenBase = 1000;

// Runs PAPIERAUFNAHME_ART with `kind` (0-4) checked; the chosen kind, or nothing when cancelled.
// help_context: 203 for a new security, 204 for "&Typ ändern", 201 from the description editor.
std::optional<int> ChooseKind(QWidget* owner, int kind, int help_context);

// Runs the new-security dialog of the kind with the proposed name (Windows-1252 bytes) in the name
// field. Returns 2 (cancelled) or 1000 + the 0-based position of the new record in papiere.dat.
// The caller checks the limit first (RefuseWhenTooManySecurities).
int NewSecurity(QWidget* owner, const DataHome& home, int kind, const std::string& proposed_name);

// Runs the change dialog of the kind of the record at the 0-based `position`, and the kind dialog
// behind "&Typ ändern". Returns 2 (cancelled) or 1000 + position.
int ChangeSecurity(QWidget* owner, const DataHome& home, int position);

// Shows ZUVIELE_PAPIERE and returns true when papiere.dat holds the most securities there can be.
bool RefuseWhenTooManySecurities(QWidget* owner, const DataHome& home);

}  // namespace tresolin
