// SPDX-License-Identifier: MIT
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
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A whole file in one read where the system allows: reading it must cost
// next to nothing beside the writes, as the program's own start does.
bool read_whole(const char* path, std::string& bytes) {
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    return false;
  }
  bytes.resize(static_cast<std::size_t>(st.st_size));
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  bytes.resize(got);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: write_floor CAPTURE SIZES\n");
    return 2;
  }
  std::string bytes;
  std::string sizes_text;
  if (!read_whole(argv[1], bytes) || !read_whole(argv[2], sizes_text)) return 2;
  std::vector<std::size_t> sizes;
  std::size_t total = 0;
  const char* at = sizes_text.data();
  const char* const end = at + sizes_text.size();
  while (at < end) {
    if (*at == '\n' || *at == ' ') {
      ++at;
      continue;
    }
    std::size_t n = 0;
    const auto r = std::from_chars(at, end, n);
    if (r.ec != std::errc{}) return 2;
    sizes.push_back(n);
    total += n;
    at = r.ptr;
  }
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
