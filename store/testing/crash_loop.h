// The one loop of every crash test: an operation runs against a fresh fixture with a failure at its
// writing step 1, 2, ... until a run completes without one, and after each run the test looks at
// the files (and, after a crash, recovers and goes on working with them). In the power-loss mode
// every step is run with several choices of what the disk loses, and the run that completes loses
// power at its end too: what it reported as done must still be there.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "store/core/data_home.h"
#include "store/testing/fault_injecting_file_system.h"
#include "store/testing/temp_home.h"

namespace tresolin::testing {

struct StepRun {
  std::uint64_t step = 0;  // the step that was made to fail
  bool completed = false;  // no step failed: the operation ran to its end
  bool reported = false;   // the operation ended with an IoError
  FaultMode mode = FaultMode::kOneStep;
  std::uint64_t choice = 0;  // power loss: what the disk lost (FaultInjectingFileSystem::LosePower)
  std::string Describe() const;
};

// fixture: fills a fresh home (real file layer). operation: the change, given a home whose file
// layer fails at the step. after: looks at the home (real file layer) after each run.
// With a stride only every stride-th step is made to fail (1, 1 + stride, ...), for operations
// of thousands of steps. Returns the step of the first complete run, or 0 when none completed within
// max_steps.
inline constexpr std::uint64_t kPowerLossChoices = 4;
std::uint64_t ForEachFailingStep(FaultMode mode, const std::function<void(TempHome&)>& fixture,
                                 const std::function<void(const DataHome&)>& operation,
                                 const std::function<void(TempHome&, const StepRun&)>& after,
                                 std::uint64_t max_steps = 2000, std::uint64_t stride = 1);

// The temporary files of interrupted replacements below the home.
std::vector<std::string> TemporaryFilesIn(const TempHome& home);

}  // namespace tresolin::testing
