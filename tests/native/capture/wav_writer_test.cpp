/*
 * Drives WavWriter through real files: each test creates a writer in its own TempDir, appends
 * packets where it needs them, and looks at what is on disk through read_wav or the file system.
 * The parameterised tests cover which mix formats are taken and what header they give. The rest
 * cover the file's life: before finalisation, deleted midway, replaced, badly placed or full. A
 * TempDir is declared ahead of its writer, so the writer is destroyed before the folder is
 * removed.
 */
#include "core/capture/wav_writer.hpp"

#include "temp_dir.hpp"
#include "wav_file_reader.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <numeric>
#include <vector>

namespace quillo::capture {
namespace {

using testing::read_wav;
using testing::TempDir;

// Values count up and wrap after 255. Passing the number of bytes already written as start
// continues the pattern over packet borders, so a lost, repeated or swapped packet shows up in the
// comparison.
std::vector<std::byte> counting_bytes(std::size_t count, unsigned start = 0) {
  std::vector<std::byte> bytes(count);
  for (std::size_t i = 0; i < count; ++i) bytes[i] = static_cast<std::byte>((start + i) & 0xFF);
  return bytes;
}

// Starts from make_mix_format and overwrites the two fields that tell extensible formats apart.
// valid_bits may be below bits, as with 24-bit samples carried in 32-bit containers.
MixFormat extensible(Guid sub_format, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
                     std::uint16_t valid_bits) {
  MixFormat format = make_mix_format(kFormatExtensible, channels, rate, bits);
  format.valid_bits_per_sample = valid_bits;
  format.sub_format = sub_format;
  return format;
}

// The last three fields are the expected header values, written out as literals so that a mistake
// in the writer's arithmetic is not repeated here.
struct HeaderCase {
  const char* name;
  MixFormat format;
  std::vector<std::size_t> packet_sizes;
  std::uint16_t format_tag;
  std::uint32_t byte_rate;
  std::uint16_t block_align;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of its
// raw bytes.
void PrintTo(const HeaderCase& c, std::ostream* out) { *out << c.name; }

class WavHeader : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(WavHeader, DescribesTheMixFormatAndTheRealLength) {
  const HeaderCase& c = GetParam();
  TempDir dir;
  const auto path = dir / "out.wav";

  auto created = WavWriter::create(path.string(), c.format);
  ASSERT_TRUE(created.ok()) << created.error();
  WavWriter writer = std::move(created).value();
  std::vector<unsigned char> expected_data;
  for (std::size_t size : c.packet_sizes) {
    // For packets of 4, 400 and 4000 bytes the starts are 0, 4 and 404, and the last one begins
    // with byte value 404 & 0xFF = 148.
    const auto packet = counting_bytes(size, static_cast<unsigned>(expected_data.size()));
    for (std::byte b : packet) expected_data.push_back(static_cast<unsigned char>(b));
    ASSERT_TRUE(writer.append(packet).ok());
  }
  ASSERT_TRUE(writer.finalize().ok());

  const auto wav = read_wav(path);
  const auto n = static_cast<std::uint32_t>(expected_data.size());
  // Has to be an ASSERT: the field reads below would run past the end of a shorter file.
  ASSERT_EQ(wav.bytes.size(), 44u + n);
  EXPECT_EQ(wav.tag(0), "RIFF");
  // The RIFF size leaves out its own tag and size field, 8 bytes, so it is 44 - 8 + n. Pcm16Stereo
  // has n = 4404 and expects 4440.
  EXPECT_EQ(wav.riff_size(), 36u + n);
  EXPECT_EQ(wav.tag(8), "WAVE");
  EXPECT_EQ(wav.tag(12), "fmt ");
  // A 16-byte format chunk is expected for extensible input too; the sub-format shows only in the
  // format tag.
  EXPECT_EQ(wav.u32(16), 16u);
  EXPECT_EQ(wav.format_tag(), c.format_tag);
  EXPECT_EQ(wav.channels(), c.format.channels);
  EXPECT_EQ(wav.sample_rate(), c.format.samples_per_sec);
  EXPECT_EQ(wav.byte_rate(), c.byte_rate);
  EXPECT_EQ(wav.block_align(), c.block_align);
  EXPECT_EQ(wav.block_align(), wav.byte_rate() / wav.sample_rate());
  // This is the container size, so ExtensiblePcm24In32 expects 32 and its 24 valid bits are not
  // recorded here.
  EXPECT_EQ(wav.bits_per_sample(), c.format.bits_per_sample);
  EXPECT_EQ(wav.tag(36), "data");
  EXPECT_EQ(wav.data_size(), n);
  EXPECT_EQ(wav.data(), expected_data);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, WavHeader,
    ::testing::Values(
        HeaderCase{"NothingCaptured", make_mix_format(kFormatIeeeFloat, 2, 48000, 32), {}, 3, 384000, 8},
        HeaderCase{"Pcm16Stereo", make_mix_format(kFormatPcm, 2, 44100, 16), {4, 400, 4000}, 1, 176400, 4},
        HeaderCase{"Float32Stereo", make_mix_format(kFormatIeeeFloat, 2, 48000, 32), {3840, 3840}, 3, 384000, 8},
        HeaderCase{"Pcm8Mono", make_mix_format(kFormatPcm, 1, 8000, 8), {1, 7}, 1, 8000, 1},
        HeaderCase{"ExtensibleFloat51", extensible(kSubtypeIeeeFloat, 6, 48000, 32, 32), {24 * 480}, 3, 1152000, 24},
        HeaderCase{"ExtensiblePcm24In32", extensible(kSubtypePcm, 2, 96000, 32, 24), {8 * 10}, 1, 768000, 8}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(WavWriter, UnfinishedFileHoldsEverythingAppendedBehindZeroSizes) {
  TempDir dir;
  const auto path = dir / "growing.wav";
  auto created = WavWriter::create(path.string(), make_mix_format(kFormatPcm, 2, 48000, 16));
  ASSERT_TRUE(created.ok());
  WavWriter writer = std::move(created).value();
  ASSERT_TRUE(writer.append(counting_bytes(400)).ok());

  // Nothing is held back in memory: another reader sees the data before finalisation.
  const auto wav = read_wav(path);
  // 44 header bytes plus the 400 appended. The writer is still alive, so neither finalize() nor
  // its destructor has run.
  ASSERT_EQ(wav.bytes.size(), 444u);
  EXPECT_EQ(wav.riff_size(), 0u);
  EXPECT_EQ(wav.data_size(), 0u);
}

TEST(WavWriter, OtherProgramsMayDeleteTheFileWhileItIsWritten) {
  TempDir dir;
  const auto path = dir / "shared.wav";
  auto created = WavWriter::create(path.string(), make_mix_format(kFormatPcm, 2, 48000, 16));
  ASSERT_TRUE(created.ok());
  WavWriter writer = std::move(created).value();
  ASSERT_TRUE(writer.append(counting_bytes(400)).ok());

  // On Windows only a file opened with delete sharing can go while it is open.
  std::error_code error;
  EXPECT_TRUE(std::filesystem::remove(path, error)) << error.message();
  (void)writer.append(counting_bytes(400));
  (void)writer.finalize();
  // The results of the two calls above don't matter, only that neither brings the file back.
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(WavWriter, CreatingOverAnExistingFileReplacesItsContent) {
  TempDir dir;
  const auto path = dir / "old.wav";
  // The temporary stream closes at the end of this statement, before create() opens the path. 5000
  // bytes is well over a bare header, so leftovers would show in the size check.
  std::ofstream(path, std::ios::binary) << std::string(5000, 'x');

  auto writer = WavWriter::create(path.string(), make_mix_format(kFormatPcm, 1, 16000, 16));
  ASSERT_TRUE(writer.ok());
  // The writer moves into a temporary that is finalised and destroyed within this statement, so
  // the file is closed before it is read.
  ASSERT_TRUE(WavWriter(std::move(writer).value()).finalize().ok());

  const auto wav = read_wav(path);
  ASSERT_EQ(wav.bytes.size(), 44u);
  EXPECT_EQ(wav.tag(0), "RIFF");
  EXPECT_EQ(wav.riff_size(), 36u);
  EXPECT_EQ(wav.data_size(), 0u);
}

TEST(WavWriter, AcceptsUtf8Paths) {
  TempDir dir;
  const std::string name = "запись.wav";
  // The name is joined as plain bytes; going through a path could reinterpret it in the Windows
  // code page.
  auto writer = WavWriter::create((dir.path().string() + "/" + name), make_mix_format(kFormatPcm, 1, 8000, 8));
  ASSERT_TRUE(writer.ok()) << writer.error();
  ASSERT_TRUE(WavWriter(std::move(writer).value()).finalize().ok());
  // The u8 literal makes the path convert from UTF-8 on any system, so this looks for the real
  // name and not a garbled one.
  EXPECT_TRUE(std::filesystem::exists(dir.path() / std::filesystem::path(std::u8string(u8"запись.wav"))));
}

TEST(WavWriter, FailsToCreateInAMissingFolder) {
  TempDir dir;
  auto writer = WavWriter::create((dir / "missing/out.wav").string(), make_mix_format(kFormatPcm, 2, 48000, 16));
  EXPECT_FALSE(writer.ok());
}

// The last argument of create() lowers the data limit to 10 bytes, so no huge file is needed. 6
// bytes fit, 6 more would make 12 and are refused, 4 fill it to exactly 10, and then even 2 are
// too many. A refused packet must leave no bytes behind and must not stop a smaller one from
// fitting: the file ends at 44 + 10 = 54.
TEST(WavWriter, RefusesPacketsBeyondWhatTheSizeFieldsCanDescribe) {
  TempDir dir;
  const auto path = dir / "full.wav";
  auto created = WavWriter::create(path.string(), make_mix_format(kFormatPcm, 1, 8000, 16), 10);
  ASSERT_TRUE(created.ok());
  WavWriter writer = std::move(created).value();

  EXPECT_TRUE(writer.append(counting_bytes(6)).ok());
  EXPECT_FALSE(writer.append(counting_bytes(6)).ok());
  EXPECT_TRUE(writer.append(counting_bytes(4)).ok());
  EXPECT_FALSE(writer.append(counting_bytes(2)).ok());
  ASSERT_TRUE(writer.finalize().ok());

  const auto wav = read_wav(path);
  ASSERT_EQ(wav.bytes.size(), 54u);
  EXPECT_EQ(wav.riff_size(), 46u);
  EXPECT_EQ(wav.data_size(), 10u);
}

struct RejectedCase {
  const char* name;
  MixFormat format;
};

void PrintTo(const RejectedCase& c, std::ostream* out) { *out << c.name; }

class UnusableFormat : public ::testing::TestWithParam<RejectedCase> {};

TEST_P(UnusableFormat, IsRefusedWithoutCreatingAFile) {
  TempDir dir;
  const auto path = dir / "refused.wav";
  auto writer = WavWriter::create(path.string(), GetParam().format);
  EXPECT_FALSE(writer.ok());
  EXPECT_FALSE(std::filesystem::exists(path));
}

// The last two rows overflow header fields. 65535 channels of 4 bytes make a 262140-byte frame,
// over the 16-bit limit of 65535; 32-byte frames at 200,000,000 per second make 6,400,000,000
// bytes, over the 32-bit limit of 4,294,967,295.
INSTANTIATE_TEST_SUITE_P(
    Formats, UnusableFormat,
    ::testing::Values(RejectedCase{"CompressedTag", make_mix_format(0x0002, 2, 44100, 4)},
                      RejectedCase{"UnknownSubFormat", extensible(Guid{0x1234}, 2, 48000, 32, 32)},
                      RejectedCase{"NoChannels", make_mix_format(kFormatPcm, 0, 48000, 16)},
                      RejectedCase{"NoRate", make_mix_format(kFormatPcm, 2, 0, 16)},
                      RejectedCase{"BitsNotWholeBytes", make_mix_format(kFormatPcm, 2, 48000, 12)},
                      RejectedCase{"FrameWiderThanBlockAlignField", make_mix_format(kFormatIeeeFloat, 0xFFFF, 8000, 32)},
                      RejectedCase{"RateOverflowsByteRate", make_mix_format(kFormatIeeeFloat, 8, 200'000'000, 32)}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace quillo::capture
