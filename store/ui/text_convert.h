// The data files keep texts as Windows-1252 bytes; the windows show QStrings.
#pragma once

#include <QString>
#include <optional>
#include <string>

#include "store/core/text.h"

namespace tresolin {

inline QString FromCp1252(const std::string& bytes) { return QString::fromStdString(Cp1252ToUtf8(bytes)); }
// None when the text holds a character the files cannot keep.
inline std::optional<std::string> ToCp1252(const QString& text) { return Utf8ToCp1252(text.toStdString()); }

}  // namespace tresolin
