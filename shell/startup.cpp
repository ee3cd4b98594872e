#include "shell/startup.h"

#include <QDir>
#include <chrono>

#include "framework/message_dialog.h"
#include "framework/runtime_error.h"
#include "store/core/master_file.h"
#include "store/core/settings.h"
#include "watchlist/core/watchlist_recovery.h"

namespace tresolin {

namespace {

// A tool command that changes the data holds the lock for a moment; the program waits that long
// before it says the data are in use.
constexpr std::chrono::milliseconds kLockWait{2000};

QString HolderText(const LockHolder& holder) {
  if (holder.pid == 0) return QStringLiteral("einem anderen Programm");
  const QString process = QStringLiteral("Prozess %1").arg(holder.pid);
  if (holder.program.empty()) return process;
  return QStringLiteral("%1 (%2)").arg(QString::fromStdString(holder.program), process);
}

// The data home's lock, or none when the user chose to end. Two programs never write at once:
// while another process holds the lock the user is told who, and may end that one and try again.
std::optional<HomeLock> LockDataHome(const DataHome& home, QWidget* parent) {
  for (;;) {
    LockAttempt attempt = TakeHomeLock(home, "tresolin", kLockWait);
    if (attempt.lock) return std::move(attempt.lock);
    const std::string where =
        "Die Daten in " +
        QDir::toNativeSeparators(QString::fromStdString(home.root().string())).toStdString();
    const std::string by = "werden gerade von " + HolderText(attempt.holder).toStdString() + " benutzt.";
    const MessageDialogResource in_use{
        "DATEN_BELEGT",
        "Daten in Benutzung",
        {where.c_str(), by.c_str(), "Beenden Sie das andere Programm und wählen Sie Wiederholen."},
        {{1, "&Wiederholen"}, {2, "&Beenden", true}},
        MessageIcon::Stop};
    if (RunMessageDialog(parent, in_use) != 1) return std::nullopt;
  }
}

}  // namespace

std::unique_ptr<Program> StartProgram(const Environment& env, std::unique_ptr<FileSystem> fs) {
  auto program = std::make_unique<Program>();
  try {
    program->session = std::make_unique<Session>(std::move(fs), env);
    Session& s = *program->session;

    // Profile settings first: a missing key is written with its default as it is read.
    if (ReadBlackChartBackground(s.profile)) s.chart_colours[0] = QColor(192, 192, 192);
    const FramePlacement placement = ReadFramePlacement(s.profile);
    const bool maximised = ReadFrameMaximised(s.profile);
    // The keys of the dialogs and windows are read again where they are used; reading them here
    // writes their defaults, so that after the first run the profile shows every setting.
    ReadDeleteCapturedFile(s.profile);
    ReadChartDialogDefaults(s.profile);
    ReadDepotCopyKind(s.profile);
    ReadDepotWindowSettings(s.profile);

    program->frame = std::make_unique<MainFrame>(s);
    MainFrame& frame = *program->frame;
    frame.PlaceFrame(QRect(placement.x, placement.y, placement.w, placement.h));
    frame.SetFrameMaximised(maximised);
    // A frame to open maximised goes on screen maximised. Maximising a window the window manager
    // is still mapping races with it: on mapping it reports the window as normal, the normal
    // placement is fitted to its frame, and whether the window ended maximised or at its normal
    // place depended on which request the window manager served last.
    if (maximised) frame.setWindowState(Qt::WindowMaximized);
    // The frame is on screen before the data files are set up, so that a run-time error there
    // has the program's window behind its box.
    frame.show();

    // The central data files; a folder or file that cannot be made ends the program.
    // What a crash interrupted is finished first: an interrupted reorder may have no master
    // file yet, which EnsureCentralFiles would otherwise re-create empty.
    CreateDataFolders(s.home);
    program->lock = LockDataHome(s.home, &frame);
    if (!program->lock) return nullptr;
    RecoverInterruptedChanges(s.home);
    EnsureCentralFiles(s.home);
    frame.SecuritiesChanged();
    return program;
  } catch (const IoError& error) {
    ShowRuntimeErrorAndEnd(error, program->frame.get());
    return nullptr;
  }
}

}  // namespace tresolin
