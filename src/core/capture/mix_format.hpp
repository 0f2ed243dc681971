// The audio device's shared-mode sample format, mirroring WAVEFORMATEX (and the extra fields of
// WAVEFORMATEXTENSIBLE) so that every backend can hand over what its device reports unchanged.
#pragma once

#include "core/result.hpp"

#include <array>
#include <cstdint>

namespace quillo::capture {

inline constexpr std::uint16_t kFormatPcm = 0x0001;
inline constexpr std::uint16_t kFormatIeeeFloat = 0x0003;
inline constexpr std::uint16_t kFormatExtensible = 0xFFFE;

// Same memory-independent layout as the Windows GUID, compared field by field.
struct Guid {
  std::uint32_t data1 = 0;
  std::uint16_t data2 = 0;
  std::uint16_t data3 = 0;
  std::array<std::uint8_t, 8> data4{};

  friend bool operator==(const Guid&, const Guid&) = default;
};

// KSDATAFORMAT_SUBTYPE_PCM and KSDATAFORMAT_SUBTYPE_IEEE_FLOAT.
inline constexpr Guid kSubtypePcm{0x00000001, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};
inline constexpr Guid kSubtypeIeeeFloat{0x00000003, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};

struct MixFormat {
  std::uint16_t format_tag = kFormatPcm;  // wFormatTag
  std::uint16_t channels = 0;             // nChannels
  std::uint32_t samples_per_sec = 0;      // nSamplesPerSec
  std::uint32_t avg_bytes_per_sec = 0;    // nAvgBytesPerSec
  std::uint16_t block_align = 0;          // nBlockAlign
  std::uint16_t bits_per_sample = 0;      // wBitsPerSample: the container size of one sample

  // Meaningful only when format_tag is kFormatExtensible.
  std::uint16_t valid_bits_per_sample = 0;
  std::uint32_t channel_mask = 0;
  Guid sub_format{};
};

// A plain (non-extensible) format with the derived fields filled in.
MixFormat make_mix_format(std::uint16_t format_tag, std::uint16_t channels, std::uint32_t samples_per_sec,
                          std::uint16_t bits_per_sample);

// The WAV format tag that tells a reader how the samples are encoded: 1 for integer PCM, 3 for IEEE
// float. Fails for encodings a 16-byte fmt chunk cannot describe.
Result<std::uint16_t> wav_format_tag(const MixFormat& format);

// Bytes of one interleaved frame: channels × (bits per sample ÷ 8).
std::size_t frame_bytes(const MixFormat& format);

}  // namespace quillo::capture
