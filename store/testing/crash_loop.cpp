/*
 * Runs an operation again and again with the failure moved one step further each time, until it
 * gets through without meeting it. Each round has its own home with two file layers: fixture and
 * after use the real one, the operation the failing one.
 */
#include "store/testing/crash_loop.h"

#include "store/core/io_error.h"

namespace tresolin::testing {

std::string StepRun::Describe() const {
  return std::string(mode == FaultMode::kCrash ? "crash" : "failure") + " at step " + std::to_string(step) +
         (completed ? " (completed)" : "");
}

std::uint64_t ForEachFailingStep(FaultMode mode, const std::function<void(TempHome&)>& fixture,
                                 const std::function<void(const DataHome&)>& operation,
                                 const std::function<void(TempHome&, const StepRun&)>& after,
                                 std::uint64_t max_steps) {
  for (std::uint64_t step = 1; step <= max_steps; ++step) {
    TempHome home;
    fixture(home);
    FaultInjectingFileSystem faulty;
    DataHome failing(home.root(), faulty);
    // Arming resets the step count, so it comes directly before the operation; step 1 is then the
    // operation's own first writing step.
    faulty.FailAtStep(step, mode);
    StepRun run;
    run.step = step;
    run.mode = mode;
    try {
      operation(failing);
    } catch (const IoError&) {
      run.reported = true;
    }
    // Asks the file layer and not the exception, so an operation that swallows the failure still
    // does not count as completed.
    run.completed = !faulty.failed();
    after(home, run);
    if (run.completed) return step;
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
