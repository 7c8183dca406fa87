// SPDX-License-Identifier: MIT
#include "platform/whole_files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/command_runner.h"
#include "platform/descriptors.h"
#include "platform/printers.h"
#include "platform/signals.h"

namespace vaptab {
namespace {

// No call reads the umask without setting it.
mode_t current_umask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

// A file of the program's own under a fresh name, removed unless it is moved
// into place.
class temporary_file {
 public:
  temporary_file() = default;
  temporary_file(const temporary_file&) = delete;
  temporary_file& operator=(const temporary_file&) = delete;
  ~temporary_file() { discard(); }

  // `pattern` ends in XXXXXX. 0, or the errno of the failure.
  int create(std::string pattern) {
    // A signal between the file's making and its registration would leave it.
    sigset_t ending, before;
    ::sigemptyset(&ending);
    for (const int s : {SIGHUP, SIGINT, SIGTERM}) ::sigaddset(&ending, s);
    ::pthread_sigmask(SIG_BLOCK, &ending, &before);
    fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
    const int e = errno;
    if (fd_ >= 0) {
      path_ = std::move(pattern);
      slot_ = remove_when_ended_by_signal(path_);
    }
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return fd_ >= 0 ? 0 : e;
  }

  int fd() const noexcept { return fd_; }
  const std::string& path() const noexcept { return path_; }

  // Durable on its disk and closed: 0, or the errno of the failure.
  int finish() {
    int e = 0;
    // A file system that cannot sync (EINVAL) keeps the bytes as well as it can.
    if (::fsync(fd_) != 0 && errno != EINVAL) e = errno;
    if (::close(fd_) != 0 && e == 0) e = errno;
    fd_ = -1;
    return e;
  }

  // Renamed to `target`, and no longer the program's to remove.
  int move_to(const std::string& target) {
    if (::rename(path_.c_str(), target.c_str()) != 0) return errno;
    keep_when_ended_by_signal(slot_);
    path_.clear();
    return 0;
  }

  void discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (path_.empty()) return;
    ::unlink(path_.c_str());
    keep_when_ended_by_signal(slot_);
    path_.clear();
  }

 private:
  std::string path_;
  int fd_ = -1;
  int slot_ = -1;
};

class replaced_file final : public output_device {
 public:
  explicit replaced_file(std::string path) : path_(std::move(path)) {}

  int write(std::string_view bytes) override {
    if (failed_ != 0) return failed_;
    if (!started_) {
      if (const int e = start(); e != 0) return failed_ = e;
    }
    if (in_place_) return failed_ = in_place_->write(bytes);
    if (const int e = write_all(temporary_.fd(), bytes); e != 0) {
      temporary_.discard();
      return failed_ = e;
    }
    return 0;
  }

  int close() override {
    if (closed_) return failed_;
    closed_ = true;
    if (failed_ != 0) return failed_;
    if (!started_) {
      if (const int e = start(); e != 0) return failed_ = e;
    }
    if (in_place_) return failed_ = in_place_->close();
    int e = temporary_.finish();
    if (e == 0) e = temporary_.move_to(target_);
    if (e != 0) temporary_.discard();
    return failed_ = e;
  }

  std::string describe_failure(int error) const override {
    if (in_place_) return in_place_->describe_failure(error);
    return "printer: " + path_ + ": " + std::strerror(error);
  }

 private:
  int start() {
    started_ = true;
    target_ = path_;
    mode_t mode = 0666 & ~current_umask();
    struct stat old {};
    const bool there = ::stat(path_.c_str(), &old) == 0;
    if (there && !S_ISREG(old.st_mode)) {
      in_place_ = open_file_printer(path_);
      return 0;
    }
    if (there) {
      mode = old.st_mode & 07777;
      struct stat link {};
      if (::lstat(path_.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        char resolved[PATH_MAX];
        if (::realpath(path_.c_str(), resolved) == nullptr) return errno;
        target_ = resolved;
      }
    }
    const std::size_t slash = target_.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : target_.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target_ : target_.substr(slash + 1);
    if (const int e = temporary_.create((slash == std::string::npos ? "" : folder) + "." + name + ".XXXXXX"); e != 0) {
      return e;
    }
    if (::fchmod(temporary_.fd(), mode) != 0) {
      const int e = errno;
      temporary_.discard();
      return e;
    }
    // Who owned the old file still does, where the program may say so.
    if (there && (old.st_uid != ::geteuid() || old.st_gid != ::getegid())) {
      (void)::fchown(temporary_.fd(), old.st_uid, old.st_gid);
    }
    return 0;
  }

  std::string path_;
  std::string target_;  // the file replaced: path_, or where its link points
  temporary_file temporary_;
  std::unique_ptr<output_device> in_place_;
  bool started_ = false;
  bool closed_ = false;
  int failed_ = 0;
};

class spooled_job final : public output_device {
 public:
  explicit spooled_job(std::string title) : title_(std::move(title)) {}

  int write(std::string_view bytes) override {
    if (failed_ != 0) return failed_;
    if (temporary_.fd() < 0) {
      if (const int e = start(); e != 0) return failed_ = e;
    }
    if (const int e = write_all(temporary_.fd(), bytes); e != 0) {
      temporary_.discard();
      cause_ = "the print job's file in " + folder_ + ": " + std::strerror(e);
      return failed_ = e;
    }
    return 0;
  }

  int close() override {
    if (closed_) return failed_;
    closed_ = true;
    if (failed_ != 0) return failed_;
    if (temporary_.fd() < 0) {
      if (const int e = start(); e != 0) return failed_ = e;
    }
    if (const int e = temporary_.finish(); e != 0) {
      temporary_.discard();
      cause_ = "the print job's file in " + folder_ + ": " + std::strerror(e);
      return failed_ = e;
    }
    failed_ = hand_to_lp();
    // lp has copied the job into the spool, or has failed: the file is done.
    temporary_.discard();
    return failed_;
  }

  std::string describe_failure(int) const override { return cause_.empty() ? std::string() : "printer: " + cause_; }

 private:
  int start() {
    const char* tmpdir = std::getenv("TMPDIR");
    folder_ = tmpdir != nullptr && *tmpdir != '\0' ? tmpdir : "/tmp";
    const int e = temporary_.create(folder_ + "/vaptab-job-XXXXXX");
    if (e != 0) cause_ = "cannot make the print job's file in " + folder_ + ": " + std::strerror(e);
    return e;
  }

  int hand_to_lp() {
    std::vector<std::string> argv = spooler_command(title_);
    argv.push_back(temporary_.path());
    // lp reads the file it is given; the dialogue's input is not its to take.
    const int nothing = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    pid_t pid = -1;
    const int e = start_process(argv, true, nothing, &pid);
    if (nothing >= 0) ::close(nothing);
    if (e != 0) {
      cause_ = std::string("cannot run lp: ") + std::strerror(e);
      return e;
    }
    int status = 0;
    (void)process_ended(pid, true, &status);
    cause_ = how_it_failed("lp", status);
    return cause_.empty() ? 0 : EIO;
  }

  std::string title_;
  std::string folder_;
  std::string cause_;
  temporary_file temporary_;
  bool closed_ = false;
  int failed_ = 0;
};

}  // namespace

std::unique_ptr<output_device> open_replaced_file(std::string path) {
  return std::make_unique<replaced_file>(std::move(path));
}

std::unique_ptr<output_device> open_spooled_job(const std::string& title) {
  return std::make_unique<spooled_job>(title);
}

}  // namespace vaptab
