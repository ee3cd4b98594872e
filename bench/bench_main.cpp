// The main of every benchmark program. The repetitions of all benchmarks of a program run in random
// order, so that the operations compared side by side meet the same conditions of a shared machine
// (flush times and other work drift over minutes); a flag on the command line comes later and
// overrides this. The window benchmarks first get the Qt application object that fonts and widgets
// need, on the offscreen platform unless another is set.
#include <benchmark/benchmark.h>

#include <vector>
#ifdef TRESOLIN_BENCH_GUI
#include <QApplication>
#endif

int main(int argc, char** argv) {
#ifdef TRESOLIN_BENCH_GUI
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
#endif
  static char interleave[] = "--benchmark_enable_random_interleaving=true";
  std::vector<char*> args(argv, argv + argc);
  args.insert(args.begin() + (args.empty() ? 0 : 1), interleave);
  int count = static_cast<int>(args.size());
  args.push_back(nullptr);
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
