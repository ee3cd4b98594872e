#include "shell/startup.h"

#include "framework/runtime_error.h"
#include "store/core/master_file.h"
#include "store/core/settings.h"
#include "watchlist/core/watchlist_recovery.h"

namespace tresolin {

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
