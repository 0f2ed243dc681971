/*
 * Builds plain formats, computes frame sizes and reduces a device format to the tag a WAV header
 * can carry.
 */
#include "core/capture/mix_format.hpp"

namespace quillo::capture {

MixFormat make_mix_format(std::uint16_t format_tag, std::uint16_t channels, std::uint32_t samples_per_sec,
                          std::uint16_t bits_per_sample) {
  MixFormat format;
  format.format_tag = format_tag;
  format.channels = channels;
  format.samples_per_sec = samples_per_sec;
  format.bits_per_sample = bits_per_sample;
  // Two channels of 32 bits give 2 × 4 = 8 bytes a frame, and at 48000 Hz 384000 bytes a second.
  format.block_align = static_cast<std::uint16_t>(frame_bytes(format));
  format.avg_bytes_per_sec = samples_per_sec * format.block_align;
  return format;
}

Result<std::uint16_t> wav_format_tag(const MixFormat& format) {
  switch (format.format_tag) {
    case kFormatPcm:
    case kFormatIeeeFloat:
      return format.format_tag;
    case kFormatExtensible:
      // The extensible tag does not name the encoding itself; the sub-format does.
      if (format.sub_format == kSubtypePcm) return kFormatPcm;
      if (format.sub_format == kSubtypeIeeeFloat) return kFormatIeeeFloat;
      return Error{"Unsupported sample encoding: extensible format with an unknown sub-format"};
    default:
      return Error{"Unsupported sample encoding: format tag " + std::to_string(format.format_tag)};
  }
}

std::size_t frame_bytes(const MixFormat& format) {
  // The division drops any remainder, so the result holds for whole-byte samples; fmt_fields() in
  // the WAV writer refuses others.
  return std::size_t{format.channels} * (format.bits_per_sample / 8u);
}

}  // namespace quillo::capture
