#include "wav_writer.hpp"

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <utility>

namespace quillo::capture {
namespace {

void put_bytes(std::ofstream& file, const void* data, std::size_t count) {
  file.write(static_cast<const char*>(data), static_cast<std::streamsize>(count));
}

void put_tag(std::ofstream& file, std::string_view tag) { put_bytes(file, tag.data(), tag.size()); }

template <typename Unsigned>
void put_le(std::ofstream& file, Unsigned value) {
  std::array<unsigned char, sizeof(Unsigned)> bytes{};
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(value >> (8 * i));
  put_bytes(file, bytes.data(), bytes.size());
}

struct FmtFields {
  std::uint16_t format_tag;
  std::uint32_t byte_rate;
  std::uint16_t block_align;
};

// Formats whose rate or frame size overflow the header's fields are refused rather than written
// with wrapped values a reader would misinterpret.
Result<FmtFields> fmt_fields(const MixFormat& format) {
  auto tag = wav_format_tag(format);
  if (!tag) return Error{tag.error()};
  if (format.channels == 0 || format.samples_per_sec == 0 || format.bits_per_sample == 0 ||
      format.bits_per_sample % 8 != 0) {
    return Error{"Unusable mix format: " + std::to_string(format.channels) + " channels, " +
                 std::to_string(format.samples_per_sec) + " Hz, " + std::to_string(format.bits_per_sample) +
                 " bits"};
  }
  const std::uint64_t block_align = std::uint64_t{format.channels} * format.bits_per_sample / 8;
  const std::uint64_t byte_rate = block_align * format.samples_per_sec;
  if (block_align > 0xFFFF || byte_rate > 0xFFFF'FFFF) return Error{"Unusable mix format: frames too large"};
  return FmtFields{tag.value(), static_cast<std::uint32_t>(byte_rate), static_cast<std::uint16_t>(block_align)};
}

std::filesystem::path from_utf8(std::string_view utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

}  // namespace

WavWriter::WavWriter(std::ofstream file, std::filesystem::path path, std::uint16_t block_align,
                     std::uint64_t max_data_bytes)
    : file_(std::move(file)), path_(std::move(path)), block_align_(block_align), max_data_bytes_(max_data_bytes) {}

Result<WavWriter> WavWriter::create(std::string_view utf8_path, const MixFormat& format,
                                    std::uint64_t max_data_bytes) {
  auto fields = fmt_fields(format);
  if (!fields) return Error{fields.error()};

  std::ofstream file;
  // No stream buffer: each write reaches the file at once.
  file.rdbuf()->pubsetbuf(nullptr, 0);
  auto path = from_utf8(utf8_path);
  file.open(path, std::ios::binary | std::ios::out | std::ios::trunc);
  if (!file) return Error{"Cannot create " + std::string(utf8_path)};

  put_tag(file, "RIFF");
  put_le<std::uint32_t>(file, 0);
  put_tag(file, "WAVEfmt ");
  put_le<std::uint32_t>(file, 16);
  put_le(file, fields.value().format_tag);
  put_le(file, format.channels);
  put_le(file, format.samples_per_sec);
  put_le(file, fields.value().byte_rate);
  put_le(file, fields.value().block_align);
  put_le(file, format.bits_per_sample);
  put_tag(file, "data");
  put_le<std::uint32_t>(file, 0);
  if (!file) return Error{"Cannot write the header of " + std::string(utf8_path)};

  return WavWriter(std::move(file), std::move(path), fields.value().block_align, max_data_bytes);
}

Status WavWriter::append(std::span<const std::byte> bytes) {
  if (bytes.size() > max_data_bytes_ - std::min(data_bytes_, max_data_bytes_)) {
    return Error{"WAV size limit reached; packet dropped"};
  }
  put_bytes(file_, bytes.data(), bytes.size());
  if (file_) {
    data_bytes_ += bytes.size();
    return Done{};
  }
  // Part of the packet may have landed, ending in a broken frame: the next packet would start
  // mid-frame and every sample after it would be garbled. Cut back to the last whole frame.
  file_.clear();
  const auto end = file_.tellp();
  if (end >= static_cast<std::streamoff>(kWavHeaderBytes)) {
    const std::uint64_t landed = static_cast<std::uint64_t>(end) - kWavHeaderBytes;
    data_bytes_ = landed - landed % block_align_;
    if (data_bytes_ != landed) {
      std::error_code ignored;
      std::filesystem::resize_file(path_, kWavHeaderBytes + data_bytes_, ignored);
      file_.seekp(static_cast<std::streamoff>(kWavHeaderBytes + data_bytes_));
    }
  }
  return Error{"Write failed; packet lost"};
}

Status WavWriter::finalize() {
  file_.clear();
  file_.seekp(0, std::ios::end);
  const auto end = file_.tellp();
  if (!file_ || end < static_cast<std::streamoff>(kWavHeaderBytes)) {
    file_.close();
    return Error{"Cannot measure the WAV file"};
  }
  // Another process may have grown the file; the fields then say as much as 32 bits can.
  const auto length = static_cast<std::uint64_t>(end);
  const auto riff_size = static_cast<std::uint32_t>(std::min<std::uint64_t>(length - 8, 0xFFFF'FFFF));
  const auto data_size = static_cast<std::uint32_t>(std::min<std::uint64_t>(length - kWavHeaderBytes, 0xFFFF'FFFF));
  file_.seekp(4);
  put_le(file_, riff_size);
  file_.seekp(40);
  put_le(file_, data_size);
  const bool written = static_cast<bool>(file_);
  file_.close();
  if (!written || !file_) return Error{"Cannot write the WAV sizes"};
  return Done{};
}

}  // namespace quillo::capture
