// The baseline of bench/startup.sh: a C++ program that reads a small file and writes a line, which is
// all a headless command over an empty address book has to do besides starting.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  std::ifstream in(argv[1], std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::printf("%zu\n", bytes.size());
  return 0;
}
