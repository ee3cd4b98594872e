// Runs a fuzz target without libFuzzer (for builds without it), with libFuzzer's arguments:
// directories give the seed inputs, which are run first and then changed at random (bytes
// replaced, inserted, removed, copied, two seeds spliced) for -max_total_time=S seconds (default
// 10) or -runs=N inputs; file arguments are only replayed, to reproduce a finding. Other flags are
// libFuzzer's and are ignored. The random sequence is fixed, so a run that fails fails again.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

using Input = std::vector<std::uint8_t>;

Input ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return Input(std::istreambuf_iterator<char>(in), {});
}

// Bytes that decide branches in readers: ends of strings and lines, separators, digits, limits.
constexpr std::uint8_t kInteresting[] = {0,   1,   0x7F, 0x80, 0xFF, '\r', '\n',
                                         ';', ',', '.',  ' ',  '"',  '0',  '9'};

void Mutate(Input& input, const std::vector<Input>& seeds, std::mt19937_64& rng) {
  const int changes = 1 + static_cast<int>(rng() % 8);
  for (int c = 0; c < changes; ++c) {
    const std::size_t at = input.empty() ? 0 : rng() % input.size();
    const auto at_it = input.begin() + static_cast<std::ptrdiff_t>(at);
    switch (rng() % 6) {
      case 0:
        if (!input.empty()) input[at] = static_cast<std::uint8_t>(rng());
        break;
      case 1:
        if (!input.empty()) input[at] = kInteresting[rng() % sizeof kInteresting];
        break;
      case 2:
        input.insert(at_it, 1 + rng() % 8, static_cast<std::uint8_t>(rng()));
        break;
      case 3:
        if (!input.empty())
          input.erase(at_it, at_it + static_cast<std::ptrdiff_t>(
                                         std::min<std::size_t>(1 + rng() % 16, input.size() - at)));
        break;
      case 4: {  // a piece of the input copied elsewhere in it
        if (input.empty()) break;
        const std::size_t from = rng() % input.size(), count = 1 + rng() % (input.size() - from);
        const Input piece(input.begin() + static_cast<std::ptrdiff_t>(from),
                          input.begin() + static_cast<std::ptrdiff_t>(from + count));
        input.insert(input.begin() + static_cast<std::ptrdiff_t>(rng() % (input.size() + 1)), piece.begin(),
                     piece.end());
        break;
      }
      case 5: {  // the tail of another seed after this one's head
        const Input& other = seeds[rng() % seeds.size()];
        const std::size_t from = other.empty() ? 0 : rng() % other.size();
        input.resize(at);
        input.insert(input.end(), other.begin() + static_cast<std::ptrdiff_t>(from), other.end());
        break;
      }
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = 10;
  long runs = -1;
  std::vector<std::filesystem::path> seed_files, replay;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a.rfind("-max_total_time=", 0) == 0)
      seconds = std::stod(a.substr(16));
    else if (a.rfind("-runs=", 0) == 0)
      runs = std::stol(a.substr(6));
    else if (a.rfind('-', 0) == 0)
      continue;
    else if (std::filesystem::is_directory(a)) {
      for (const auto& entry : std::filesystem::directory_iterator(a))
        if (entry.is_regular_file()) seed_files.push_back(entry.path());
    } else {
      replay.push_back(a);
    }
  }
  if (!replay.empty()) {
    for (const auto& file : replay) {
      const Input bytes = ReadFile(file);
      LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    }
    return 0;
  }

  // In a fixed order, which the folder listing does not give.
  std::sort(seed_files.begin(), seed_files.end());
  std::vector<Input> seeds;
  for (const auto& file : seed_files) seeds.push_back(ReadFile(file));
  if (seeds.empty()) seeds.emplace_back();
  for (const Input& seed : seeds) LLVMFuzzerTestOneInput(seed.data(), seed.size());
  std::mt19937_64 rng(20260301);
  const auto start = std::chrono::steady_clock::now();
  const auto elapsed = [&] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  long done = 0;
  Input input;
  while (runs < 0 ? elapsed() < seconds : done < runs) {
    input = seeds[rng() % seeds.size()];
    Mutate(input, seeds, rng);
    LLVMFuzzerTestOneInput(input.data(), input.size());
    ++done;
  }
  std::printf("%ld inputs\n", done);
  return 0;
}
