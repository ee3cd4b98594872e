// Runs the fuzz target without libFuzzer (for compilers that have none): pseudo-random inputs
// shaped like captured pages, for a given time (-max_total_time=S, default 10) or number of runs
// (-runs=N); file arguments are replayed instead.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv) {
  double seconds = 10;
  long runs = -1;
  std::vector<std::string> replay;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a.rfind("-max_total_time=", 0) == 0)
      seconds = std::stod(a.substr(16));
    else if (a.rfind("-runs=", 0) == 0)
      runs = std::stol(a.substr(6));
    else
      replay.push_back(a);
  }
  for (const auto& f : replay) {
    std::ifstream in(f, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
  }
  if (!replay.empty()) return 0;

  std::mt19937_64 rng(20260301);
  const std::string alphabet = "0123456789.,-+ eE\r\n\n\0ABCXY\xff\x80\t";
  auto start = std::chrono::steady_clock::now();
  long done = 0;
  std::vector<std::uint8_t> input;
  while (runs < 0 ? std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < seconds
                  : done < runs) {
    input.clear();
    std::size_t head = 2 + (rng() % 4) * 3 + (rng() % 8) * 38;
    for (std::size_t i = 0; i < head; ++i) {
      // Small column numbers and short texts make matches likely; NULs end reference texts.
      std::uint64_t r = rng();
      input.push_back(static_cast<std::uint8_t>(r % 5 == 0   ? 0
                                                : r % 3 == 0 ? alphabet[r % alphabet.size()]
                                                             : (r >> 8) % 24));
    }
    std::size_t body = rng() % 4 == 0 ? rng() % 200000 : rng() % 600;
    for (std::size_t i = 0; i < body; ++i) {
      std::uint64_t r = rng();
      input.push_back(
          static_cast<std::uint8_t>(r % 8 == 0 ? (r >> 8) & 0xff : alphabet[(r >> 8) % alphabet.size()]));
    }
    LLVMFuzzerTestOneInput(input.data(), input.size());
    ++done;
  }
  std::printf("%ld inputs\n", done);
  return 0;
}
