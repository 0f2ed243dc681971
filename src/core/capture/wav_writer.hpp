// RIFF/WAVE file of a capture session: a 44-byte header from the mix format, then the sample frames
// exactly as the device delivered them. Every write goes straight to the file, so an unfinished file
// on disk always holds everything appended so far behind a header whose size fields are 0.
#pragma once

#include "core/capture/mix_format.hpp"
#include "core/capture/output_file.hpp"
#include "core/result.hpp"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace quillo::capture {

inline constexpr std::uint64_t kWavHeaderBytes = 44;

// Both size fields are 32-bit: beyond this many sample bytes the RIFF size (data + 36) no longer fits.
inline constexpr std::uint64_t kWavMaxDataBytes = 0xFFFF'FFFFu - (kWavHeaderBytes - 8);

class WavWriter {
 public:
  // Creates or truncates the file at `utf8_path` and writes the provisional header (sizes 0).
  // `max_data_bytes` exists so tests can reach the size limit without writing 4 GiB.
  static Result<WavWriter> create(std::string_view utf8_path, const MixFormat& format,
                                  std::uint64_t max_data_bytes = kWavMaxDataBytes);

  // Appends the bytes in one unbuffered write. A packet that would carry the data past what the
  // header can describe is refused whole, so the finished file stays valid. A write the disk cuts
  // short keeps only the whole frames that landed, so later packets stay frame-aligned.
  Status append(std::span<const std::byte> bytes);

  // Patches both size fields from the file's real length and closes the file.
  Status finalize();

 private:
  WavWriter(OutputFile file, std::uint16_t block_align, std::uint64_t max_data_bytes);

  OutputFile file_;
  std::uint16_t block_align_;
  std::uint64_t max_data_bytes_;
  std::uint64_t data_bytes_ = 0;
};

}  // namespace quillo::capture
