// The data files keep texts as Windows-1252 bytes; the windows show QStrings. These are the only
// conversions between the two on the ui side.
#pragma once

#include <QString>
#include <optional>
#include <string>
#include <string_view>

namespace tresolin {

// Text of the data files and captured lines for the screen: one character per byte, so columns on
// the screen are the columns of the line.
QString FromCp1252(std::string_view bytes);
// A typed text for the data files; none when it holds a character that Windows-1252 lacks, and the
// dialog refuses the input.
std::optional<std::string> ToCp1252(const QString& text);
// For the description editor, which keeps whatever was typed: characters that Windows-1252 lacks
// become "?" one by one, so the text keeps its length.
std::string ToCp1252Lossy(const QString& text);

}  // namespace tresolin
