/*
 * Converts between QString and Windows-1252 bytes by way of UTF-8.
 */
#include "framework/cp1252.h"

#include "store/core/text.h"

namespace tresolin {

QString FromCp1252(std::string_view bytes) { return QString::fromStdString(Cp1252ToUtf8(bytes)); }

std::optional<std::string> ToCp1252(const QString& text) { return Utf8ToCp1252(text.toStdString()); }

std::string ToCp1252Lossy(const QString& text) {
  std::string out;
  for (const QChar c : text) out += ToCp1252(QString(c)).value_or("?");
  return out;
}

}  // namespace tresolin
