#include "core/capture/wav_writer.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

namespace quillo::capture {
namespace {

// One whole write, or false: a header field cut short is as bad as one never written.
bool put_bytes(OutputFile& file, const void* data, std::size_t count) {
  const auto written = file.write(std::span(static_cast<const std::byte*>(data), count));
  return written && written.value() == count;
}

bool put_tag(OutputFile& file, std::string_view tag) { return put_bytes(file, tag.data(), tag.size()); }

template <typename Unsigned>
bool put_le(OutputFile& file, Unsigned value) {
  std::array<unsigned char, sizeof(Unsigned)> bytes{};
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(value >> (8 * i));
  return put_bytes(file, bytes.data(), bytes.size());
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

}  // namespace

WavWriter::WavWriter(OutputFile file, std::uint16_t block_align, std::uint64_t max_data_bytes)
    : file_(std::move(file)), block_align_(block_align), max_data_bytes_(max_data_bytes) {}

Result<WavWriter> WavWriter::create(std::string_view utf8_path, const MixFormat& format,
                                    std::uint64_t max_data_bytes) {
  auto fields = fmt_fields(format);
  if (!fields) return Error{fields.error()};
  auto opened = OutputFile::create(utf8_path);
  if (!opened) return Error{"Cannot create " + std::string(utf8_path) + ": " + opened.error()};
  OutputFile file = std::move(opened).value();

  const bool written = put_tag(file, "RIFF") && put_le<std::uint32_t>(file, 0) && put_tag(file, "WAVEfmt ") &&
                       put_le<std::uint32_t>(file, 16) && put_le(file, fields.value().format_tag) &&
                       put_le(file, format.channels) && put_le(file, format.samples_per_sec) &&
                       put_le(file, fields.value().byte_rate) && put_le(file, fields.value().block_align) &&
                       put_le(file, format.bits_per_sample) && put_tag(file, "data") &&
                       put_le<std::uint32_t>(file, 0);
  if (!written) return Error{"Cannot write the header of " + std::string(utf8_path)};

  return WavWriter(std::move(file), fields.value().block_align, max_data_bytes);
}

Status WavWriter::append(std::span<const std::byte> bytes) {
  if (bytes.size() > max_data_bytes_ - std::min(data_bytes_, max_data_bytes_)) {
    return Error{"WAV size limit reached; packet dropped"};
  }
  const auto written = file_.write(bytes);
  const std::uint64_t landed = written ? written.value() : 0;
  if (landed == bytes.size()) {
    data_bytes_ += landed;
    return Done{};
  }
  // Part of the packet may have landed, ending in a broken frame: the next packet would start
  // mid-frame and every sample after it would be garbled. Cut back to the last whole frame.
  const std::uint64_t whole = data_bytes_ + landed - (data_bytes_ + landed) % block_align_;
  if (whole != data_bytes_ + landed) (void)file_.truncate(kWavHeaderBytes + whole);
  data_bytes_ = whole;
  return Error{"Write failed; packet lost"};
}

Status WavWriter::finalize() {
  const auto end = file_.seek_end();
  if (!end || end.value() < kWavHeaderBytes) {
    (void)file_.close();
    return Error{"Cannot measure the WAV file"};
  }
  // Another process may have grown the file; the fields then say as much as 32 bits can.
  const std::uint64_t length = end.value();
  const auto riff_size = static_cast<std::uint32_t>(std::min<std::uint64_t>(length - 8, 0xFFFF'FFFF));
  const auto data_size = static_cast<std::uint32_t>(std::min<std::uint64_t>(length - kWavHeaderBytes, 0xFFFF'FFFF));
  const bool written = file_.seek(4) && put_le(file_, riff_size) && file_.seek(40) && put_le(file_, data_size);
  const Status closed = file_.close();
  if (!written || !closed) return Error{"Cannot write the WAV sizes"};
  return Done{};
}

}  // namespace quillo::capture
