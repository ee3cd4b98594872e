// The open-file dialog for captured BTX text files: price files (*.kur), text files (*.txt) or
// all files, starting in the folder of the last choice (BTXERMITTELUNG/PFAD).
#pragma once

#include <QString>
#include <filesystem>
#include <optional>

class QWidget;

namespace tresolin {

class Profile;

// The dialog's object name, by which tests answer it.
inline const QString kChooseBtxFile = QStringLiteral("ChooseBtxFile");

// The chosen file, none on cancel. After a choice its folder is written to PFAD; a cancel writes
// nothing.
std::optional<std::filesystem::path> ChooseBtxFile(QWidget* owner, Profile& profile);

}  // namespace tresolin
