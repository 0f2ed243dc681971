// Reads back what the WAV writer produced, field by field, for assertions.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace quillo::capture::testing {

// Keeps the whole file in memory and decodes fields at fixed offsets: "fmt " chunk at 12, "data"
// chunk at 36, samples from 44. The accessors index without a bounds check, so assert the size of
// bytes before calling them.
struct WavFile {
  std::vector<unsigned char> bytes;

  std::string tag(std::size_t offset) const {
    return std::string(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                       bytes.begin() + static_cast<std::ptrdiff_t>(offset + 4));
  }
  // Little-endian. Each byte is widened to unsigned before its shift, so a high top byte cannot
  // land in a sign bit; 24 00 00 00 reads as 36.
  std::uint32_t u32(std::size_t offset) const {
    return std::uint32_t{bytes[offset]} | std::uint32_t{bytes[offset + 1]} << 8 |
           std::uint32_t{bytes[offset + 2]} << 16 | std::uint32_t{bytes[offset + 3]} << 24;
  }
  std::uint16_t u16(std::size_t offset) const {
    return static_cast<std::uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
  }

  std::uint32_t riff_size() const { return u32(4); }
  std::uint16_t format_tag() const { return u16(20); }
  std::uint16_t channels() const { return u16(22); }
  std::uint32_t sample_rate() const { return u32(24); }
  std::uint32_t byte_rate() const { return u32(28); }
  std::uint16_t block_align() const { return u16(32); }
  std::uint16_t bits_per_sample() const { return u16(34); }
  std::uint32_t data_size() const { return u32(40); }
  // Runs to the end of the file, whatever data_size() says, so the two can be checked separately.
  std::vector<unsigned char> data() const { return {bytes.begin() + 44, bytes.end()}; }
};

// A file that cannot be opened gives empty bytes.
inline WavFile read_wav(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return WavFile{{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()}};
}

}  // namespace quillo::capture::testing
