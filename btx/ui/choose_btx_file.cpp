#include "btx/ui/choose_btx_file.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>

#include "btx/core/btx_reading.h"
#include "framework/modal.h"
#include "store/core/settings.h"

namespace tresolin {

namespace {

struct Filter {
  const char* text;
  const char* suffix;  // added to a name typed without an extension
  bool all;
};
constexpr Filter kFilters[] = {
    {"Kursdateien (*.KUR)", "kur", false},
    {"Textdateien (*.TXT)", "txt", false},
    {"Alle Dateien (*.*)", "kur", true},
};

// Applies a filter: its default extension, and for "all files" every name, also one without a dot
// (the pattern *.* of the filter text would hide those on this system).
void UseFilter(QFileDialog& dialog, const QString& text) {
  for (const Filter& f : kFilters) {
    if (text != QString::fromUtf8(f.text)) continue;
    dialog.setDefaultSuffix(QString::fromLatin1(f.suffix));
    if (f.all)
      if (auto* model = dialog.findChild<QFileSystemModel*>()) model->setNameFilters({QStringLiteral("*")});
  }
}

}  // namespace

std::optional<std::filesystem::path> ChooseBtxFile(QWidget* owner, Profile& profile) {
  QFileDialog dialog(owner, QStringLiteral("Öffnen"));
  dialog.setObjectName(kChooseBtxFile);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  // Captured files come from old systems in any letter case: the patterns match without case.
  dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
  QStringList filters;
  for (const Filter& f : kFilters) filters << QString::fromUtf8(f.text);
  dialog.setNameFilters(filters);
  dialog.selectNameFilter(filters.first());
  UseFilter(dialog, filters.first());
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                   [&dialog](const QString& text) { UseFilter(dialog, text); });

  // The dialog starts in the folder of the last choice; the program's own current folder is
  // never changed for it.
  const QString folder = QFile::decodeName(ReadBtxPath(profile).c_str());
  dialog.setDirectory(!folder.isEmpty() && QDir(folder).exists() ? folder : QDir::currentPath());

  if (RunModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  const std::filesystem::path chosen(QFile::encodeName(dialog.selectedFiles().first()).toStdString());
  RememberBtxFolder(profile, chosen);
  return chosen;
}

}  // namespace tresolin
