// write_floor: the least a table program can cost under the rule that every
// record reaches its device as soon as it is complete, in one write.
//
// Given:  argv[1]  a captured output of the program
//         argv[2]  the sizes of the program's writes, one decimal a line, in
//                  order (bench/run.sh takes them from strace)
// Writes the captured bytes to standard output again, one write call per
// recorded write, computing nothing. The capture is read whole before the
// first write, so only the writes are left to cost.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: write_floor CAPTURE SIZES\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::ifstream sizes_file(argv[2]);
  std::vector<std::size_t> sizes;
  std::size_t total = 0;
  for (std::size_t n; sizes_file >> n;) {
    sizes.push_back(n);
    total += n;
  }
  if (!in.good() && !in.eof()) return 2;
  if (total != bytes.size()) {
    std::fprintf(stderr, "write_floor: the sizes add up to %zu bytes, the capture has %zu\n", total, bytes.size());
    return 2;
  }
  const char* p = bytes.data();
  for (std::size_t n : sizes) {
    while (n > 0) {
      const ssize_t w = ::write(STDOUT_FILENO, p, n);
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) return 1;
      p += w;
      n -= static_cast<std::size_t>(w);
    }
  }
  return 0;
}
