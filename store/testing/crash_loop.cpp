/*
 * Runs an operation repeatedly, each time in a fresh home, with a fault set at a later and later
 * step until the operation ends before the fault strikes. After each run a callback gets the home
 * and a record of the run, to check what survived. For power loss the same step is tried with
 * several choices of what is lost, as long as the choice makes a difference.
 */
#include "store/testing/crash_loop.h"

#include "store/core/io_error.h"

namespace tresolin::testing {

std::string StepRun::Describe() const {
  const char* what = mode == FaultMode::kCrash       ? "crash"
                     : mode == FaultMode::kPowerLoss ? "power loss"
                                                     : "failure";
  std::string text = std::string(what) + " at step " + std::to_string(step);
  if (mode == FaultMode::kPowerLoss) text += ", choice " + std::to_string(choice);
  return text + (completed ? " (completed)" : "");
}

std::uint64_t ForEachFailingStep(FaultMode mode, const std::function<void(TempHome&)>& fixture,
                                 const std::function<void(const DataHome&)>& operation,
                                 const std::function<void(TempHome&, const StepRun&)>& after,
                                 std::uint64_t max_steps, std::uint64_t stride) {
  const std::uint64_t choices = mode == FaultMode::kPowerLoss ? kPowerLossChoices : 1;
  for (std::uint64_t step = 1; step <= max_steps; step += stride) {
    bool completed = false;
    for (std::uint64_t choice = 0; choice < choices; ++choice) {
      TempHome home;
      fixture(home);
      FaultInjectingFileSystem faulty;
      DataHome failing(home.root(), faulty);
      // The fixture ran before faulty existed, so its writes cannot use up any steps.
      faulty.FailAtStep(step, mode);
      StepRun run;
      run.step = step;
      run.mode = mode;
      run.choice = choice;
      try {
        operation(failing);
      } catch (const IoError&) {
        run.reported = true;
      }
      run.completed = !faulty.failed();
      completed = run.completed;
      // With nothing unflushed every choice would give the same files.
      const bool differs = mode == FaultMode::kPowerLoss && faulty.LosePower(choice);
      // Comes after LosePower, so the callback sees the files as the loss left them. The final,
      // completed run is passed to it too.
      after(home, run);
      if (!differs) break;
    }
    // If the fault strikes at steps 1 to 5 but not at 6, the result is 6; with a stride of 4,
    // steps 1, 5 and 9 are tried and it is 9. A result of 0 means max_steps ran out first.
    if (completed) return step;
  }
  return 0;
}

std::vector<std::string> TemporaryFilesIn(const TempHome& home) {
  std::vector<std::string> found;
  // ".x.tresolin-new" for a file "x": what follows the name is the marker.
  const std::string marker = TemporaryNameFor("x").filename().string().substr(2);
  for (const auto& e : std::filesystem::recursive_directory_iterator(home.root())) {
    const std::string name = e.path().filename().string();
    if (name.size() > marker.size() && name.compare(name.size() - marker.size(), marker.size(), marker) == 0)
      found.push_back(std::filesystem::relative(e.path(), home.root()).string());
  }
  return found;
}

}  // namespace tresolin::testing
