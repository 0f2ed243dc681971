// Arbitrary mix formats and packets through the WAV writer into a real file: either a clean error
// before anything is written, or a 44-byte header whose fields agree with the format and with the
// bytes that were accepted.
#include "core/capture/wav_writer.hpp"
#include "fuzz_check.hpp"

#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace quillo::capture;

// Eight packets of at most 1024 bytes cap one input at 8192 sound bytes. The size limit is drawn
// from 0 to that same product, so it can fall below what the packets add up to and the refusal
// path gets exercised too.
constexpr std::size_t kMaxPackets = 8;
constexpr std::size_t kMaxPacketBytes = 1024;

// One file in a private folder, rewritten by every input and removed when the process ends.
class ScratchFile {
 public:
  ScratchFile() {
    std::string dir = (std::filesystem::temp_directory_path() / "quillo-wav-fuzz-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, which is why the template is a writable
    // std::string passed through data().
    FUZZ_CHECK(mkdtemp(dir.data()) != nullptr);
    dir_ = dir;
  }
  ~ScratchFile() {
    // The overload that takes an error code reports failure without throwing; an exception leaving
    // a destructor would terminate the process.
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  std::filesystem::path path() const { return dir_ / "out.wav"; }

 private:
  std::filesystem::path dir_;
};

std::filesystem::path wav_path() {
  // The folder is made on the first call and shared by all later inputs. A failed check aborts,
  // which skips static destructors, so the folder and the last file then stay on disk.
  static const ScratchFile kFile;
  return kFile.path();
}

MixFormat format_from(FuzzedDataProvider& input) {
  MixFormat format;
  // The list is built before the pick, so the arbitrary tag takes its share of the input whichever
  // entry wins.
  format.format_tag = input.PickValueInArray<std::uint16_t>(
      {kFormatPcm, kFormatIeeeFloat, kFormatExtensible, input.ConsumeIntegral<std::uint16_t>()});
  format.channels = input.ConsumeIntegral<std::uint16_t>();
  format.samples_per_sec = input.ConsumeIntegral<std::uint32_t>();
  format.avg_bytes_per_sec = input.ConsumeIntegral<std::uint32_t>();
  format.block_align = input.ConsumeIntegral<std::uint16_t>();
  format.bits_per_sample = input.ConsumeIntegral<std::uint16_t>();
  format.valid_bits_per_sample = input.ConsumeIntegral<std::uint16_t>();
  format.channel_mask = input.ConsumeIntegral<std::uint32_t>();
  Guid other;
  // Only this field comes from the input; the rest of the Guid keeps its defaults.
  other.data1 = input.ConsumeIntegral<std::uint32_t>();
  format.sub_format = input.PickValueInArray({kSubtypePcm, kSubtypeIeeeFloat, other});
  return format;
}

// Formats any device could report: these must never be refused.
bool plainly_usable(const MixFormat& format) {
  // The extensible tag is left out because its outcome also depends on sub_format.
  const bool known_encoding = format.format_tag == kFormatPcm || format.format_tag == kFormatIeeeFloat;
  const bool common_bits = format.bits_per_sample == 8 || format.bits_per_sample == 16 ||
                           format.bits_per_sample == 24 || format.bits_per_sample == 32;
  // At the upper end, 32 channels of 32 bits make a 128-byte frame, and 128 * 768,000 = 98,304,000
  // still fits the header's 32-bit byte rate. The arbitrary avg_bytes_per_sec and block_align are
  // left out on purpose: nonsense there must not get a usable format refused.
  return known_encoding && common_bits && format.channels >= 1 && format.channels <= 32 &&
         format.samples_per_sec >= 1 && format.samples_per_sec <= 768'000;
}

std::vector<unsigned char> read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened reads as empty, so it shows up as a wrong size in the callers.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Little-endian, as RIFF stores numbers: the bytes 10 00 00 00 in hex give 16. There is no bounds
// check, so callers must know that at least four bytes follow.
std::uint32_t u32(const std::vector<unsigned char>& b, std::size_t at) {
  return std::uint32_t{b[at]} | std::uint32_t{b[at + 1]} << 8 | std::uint32_t{b[at + 2]} << 16 |
         std::uint32_t{b[at + 3]} << 24;
}
std::uint16_t u16(const std::vector<unsigned char>& b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}
bool tag_at(const std::vector<unsigned char>& b, std::size_t at, std::string_view tag) {
  // Four bytes are compared, so a tag must be exactly four characters long, hence the trailing
  // space in "fmt ".
  return std::string_view(reinterpret_cast<const char*>(b.data() + at), 4) == tag;
}

void check_file(const std::vector<unsigned char>& file, const MixFormat& format,
                const std::vector<unsigned char>& data) {
  const std::uint64_t data_bytes = data.size();
  // The size comes first because the reads at fixed offsets below rely on at least 44 bytes being
  // there.
  FUZZ_CHECK(file.size() == kWavHeaderBytes + data_bytes);
  FUZZ_CHECK(std::equal(data.begin(), data.end(), file.begin() + kWavHeaderBytes));
  FUZZ_CHECK(tag_at(file, 0, "RIFF") && tag_at(file, 8, "WAVE") && tag_at(file, 12, "fmt ") &&
             tag_at(file, 36, "data"));
  // The RIFF size leaves out the tag and the size field itself: 100 data bytes make a 144-byte
  // file and a value of 136.
  FUZZ_CHECK(u32(file, 4) == file.size() - 8);
  // A 16-byte format chunk starting at offset 20 puts the data tag at 36, so extensible input must
  // come out in the short form as well.
  FUZZ_CHECK(u32(file, 16) == 16);
  FUZZ_CHECK(u32(file, 40) == data_bytes);

  const std::uint16_t tag = u16(file, 20);
  FUZZ_CHECK(tag == kFormatPcm || tag == kFormatIeeeFloat);
  if (format.format_tag != kFormatExtensible) FUZZ_CHECK(tag == format.format_tag);
  if (format.format_tag == kFormatExtensible) {
    // An extensible format has to be resolved to the plain tag that its sub-format stands for.
    FUZZ_CHECK(format.sub_format == (tag == kFormatPcm ? kSubtypePcm : kSubtypeIeeeFloat));
  }
  FUZZ_CHECK(u16(file, 22) == format.channels);
  FUZZ_CHECK(u32(file, 24) == format.samples_per_sec);
  FUZZ_CHECK(u16(file, 34) == format.bits_per_sample);
  // Exact, not wrapped: a reader computes the frame size and the duration from these.
  const std::uint16_t block_align = u16(file, 32);
  const std::uint32_t byte_rate = u32(file, 28);
  // The expected value comes from channels and bits, not from the input's own block_align. Two
  // channels of 24 bits give 48 bits, so a block of 6 bytes; 64-bit arithmetic keeps the check
  // itself from wrapping.
  FUZZ_CHECK(std::uint64_t{block_align} * 8 == std::uint64_t{format.channels} * format.bits_per_sample);
  FUZZ_CHECK(std::uint64_t{byte_rate} == std::uint64_t{block_align} * format.samples_per_sec);
  FUZZ_CHECK(block_align == byte_rate / u32(file, 24));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const MixFormat format = format_from(input);
  const std::uint64_t max_data_bytes =
      input.ConsumeIntegralInRange<std::uint64_t>(0, kMaxPackets * kMaxPacketBytes);
  // A file left by the previous input would make the check for no file after a refusal fail.
  // Removing a file that does not exist is not an error.
  std::filesystem::remove(wav_path());

  auto created = WavWriter::create(wav_path().string(), format, max_data_bytes);
  if (!created) {
    FUZZ_CHECK(!created.error().empty());
    FUZZ_CHECK(!plainly_usable(format));
    FUZZ_CHECK(!std::filesystem::exists(wav_path()));
    return 0;
  }
  WavWriter writer = std::move(created).value();
  // The header must already be on disk before the first packet; reading through a separate stream
  // shows that it is not just held in the writer.
  FUZZ_CHECK(read_file(wav_path()).size() == kWavHeaderBytes);

  std::vector<unsigned char> accepted;
  const std::size_t packets = input.ConsumeIntegralInRange<std::size_t>(0, kMaxPackets);
  for (std::size_t i = 0; i < packets; ++i) {
    const auto bytes =
        input.ConsumeBytes<unsigned char>(input.ConsumeIntegralInRange<std::size_t>(0, kMaxPacketBytes));
    // With a limit of 1500, packets of 1000, 600 and 500 bytes must be accepted, refused and
    // accepted: the refused one leaves nothing behind and does not block a later one that fits. An
    // empty packet fits even at the limit.
    const bool fits = accepted.size() + bytes.size() <= max_data_bytes;
    FUZZ_CHECK(writer.append(std::as_bytes(std::span(bytes))).ok() == fits);
    if (fits) accepted.insert(accepted.end(), bytes.begin(), bytes.end());
  }
  FUZZ_CHECK(writer.finalize().ok());
  // The writer is still alive here, so the file is judged by what finalize wrote and not by
  // anything its destructor may do.
  check_file(read_file(wav_path()), format, accepted);
  return 0;
}
