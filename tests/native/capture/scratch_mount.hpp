// A small tmpfs mounted over a fresh folder: a disk that fills up after a few kilobytes, or one that
// refuses every write. Mounting needs root (CAP_SYS_ADMIN); without it `mounted()` is false and
// `why_not()` says so, for the test to skip with that reason. Elsewhere than Linux there is no
// such disk and the tests that need one skip.
#pragma once

#ifdef __linux__
#include <sys/mount.h>
#endif

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

namespace quillo::capture::testing {

class ScratchMount {
 public:
  enum class Access { ReadWrite, ReadOnly };

  ScratchMount(std::filesystem::path folder, std::size_t bytes, Access access) : folder_(std::move(folder)) {
    std::filesystem::create_directories(folder_);
#ifdef __linux__
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
    const unsigned long flags = access == Access::ReadOnly ? MS_RDONLY : 0;
    mounted_ = ::mount("tmpfs", folder_.c_str(), "tmpfs", flags, options.c_str()) == 0;
    if (!mounted_) why_not_ = "cannot mount a scratch tmpfs (needs root): " + std::string(std::strerror(errno));
#else
    (void)bytes;
    (void)access;
    why_not_ = "a scratch tmpfs needs Linux";
#endif
  }

  ~ScratchMount() {
#ifdef __linux__
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
#endif
  }

  ScratchMount(const ScratchMount&) = delete;
  ScratchMount& operator=(const ScratchMount&) = delete;

  bool mounted() const { return mounted_; }
  const std::string& why_not() const { return why_not_; }
  std::filesystem::path operator/(const std::string& name) const { return folder_ / name; }

 private:
  std::filesystem::path folder_;
  bool mounted_ = false;
  std::string why_not_;
};

}  // namespace quillo::capture::testing
