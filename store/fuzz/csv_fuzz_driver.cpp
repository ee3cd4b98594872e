// Runs the CSV fuzz target without libFuzzer (for compilers that have none): pseudo-random files
// built from the pieces price files are made of (dates, numbers, delimiters, quotes, line ends),
// for a given time (-max_total_time=S, default 10) or number of runs (-runs=N); file arguments are
// replayed instead.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

// C linkage gives the target the unmangled name that libFuzzer also calls, so one target serves
// both drivers.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv) {
  double seconds = 10;
  long runs = -1;
  std::vector<std::string> replay;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // rfind with position 0 tests for a prefix; 16 and 6 are the lengths of the two option names
    // including "=". Any other argument counts as a file to replay.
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

  static const char* const kPieces[] = {
      "Datum",       "Date",
      "Schlusskurs", "Close",
      "Kurs",        "Hoch",
      "\"",          "\"\"",
      ";",           ",",
      "\t",          "\r\n",
      "\n",          "\r",
      " ",           "-",
      "+",           ".",
      "12",          "1.234",
      ",50",         ".5",
      "0",           "-1",
      "null",        "\xEF\xBB\xBF",
      "\xFF\xFE",    "\xE4",
      "\xC3\xA4",    "\xC3",
      "24.03.1994",  "29.02.1900",
      "31.02.2024",  "1994-03-24",
      "24.03.94",    "00.00.0000",
      "9999-12-31",  "99999999999999999999999999999999999999999",
      "1e40",        "0,0000000000000000000000000000000000000001",
  };
  constexpr std::size_t kPieceCount = sizeof kPieces / sizeof kPieces[0];
  // The fixed seed makes input number k the same in each execution, so a failure found with
  // -runs=N can be repeated.
  std::mt19937_64 rng(20260314);
  auto start = std::chrono::steady_clock::now();
  long done = 0;
  std::string input;
  // A run count of 0 or more takes precedence over the time limit.
  while (runs < 0 ? std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() < seconds
                  : done < runs) {
    // The target takes its first byte as the choice of options, so it is drawn from all 256 values
    // and not from the pieces.
    input.assign(1, static_cast<char>(rng() & 0xFF));
    // About one input in eight may grow to 19999 pieces; the others stay below 200, which keeps
    // most runs quick. Zero pieces leave an empty file.
    const std::size_t pieces = rng() % 8 == 0 ? rng() % 20000 : rng() % 200;
    for (std::size_t i = 0; i < pieces; ++i) {
      // One draw decides twice from separate bits: the low four select a raw byte in one case of
      // 16, and the bits from 8 up select which byte or piece.
      const std::uint64_t r = rng();
      if (r % 16 == 0)
        input.push_back(static_cast<char>((r >> 8) & 0xFF));
      else
        input += kPieces[(r >> 8) % kPieceCount];
    }
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
    ++done;
  }
  std::printf("%ld inputs\n", done);
  return 0;
}
