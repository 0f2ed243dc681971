#include "platform/linux/audio/pulse_loopback_source.hpp"

#include "platform/linux/audio/pulse_library.hpp"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>

namespace quillo::linux_shell {
namespace {

using capture::MixFormat;
using capture::Packet;

constexpr auto kConnectTimeout = std::chrono::seconds(5);
// The monitor's latency follows this size. Blocks of 50 ms cost the server and the capture thread
// a fifth of the wake-ups of 10 ms ones; nothing is lost at a stop, since a monitor gets the sink's
// audio when it is mixed, ahead of its playing.
constexpr pa_usec_t kFragmentUsec = 50'000;
constexpr pa_usec_t kBufferUsec = 1'000'000;  // what the server keeps if the thread falls behind

// Runs the loop until `done` holds, giving up after the connect timeout.
template <typename Done>
bool pump_until(const PulseLibrary& pulse, pa_mainloop* mainloop, Done done) {
  const auto deadline = std::chrono::steady_clock::now() + kConnectTimeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    if (pulse.pa_mainloop_prepare(mainloop, 100'000) < 0 || pulse.pa_mainloop_poll(mainloop) < 0 ||
        pulse.pa_mainloop_dispatch(mainloop) < 0) {
      return false;
    }
  }
  return true;
}

struct SinkQuery {
  bool done = false;
  bool found = false;
  pa_sample_spec spec{};
  pa_channel_map map{};
  std::string monitor;
};

void on_sink_info(pa_context*, const pa_sink_info* info, int eol, void* userdata) {
  auto* query = static_cast<SinkQuery*>(userdata);
  if (info != nullptr) {
    query->found = true;
    query->spec = info->sample_spec;
    query->map = info->channel_map;
    query->monitor = info->monitor_source_name;
  }
  if (eol != 0) query->done = true;
}

bool is_s16(pa_sample_format_t format) { return format == PA_SAMPLE_S16LE || format == PA_SAMPLE_S16BE; }

}  // namespace

PulseLoopbackSource::~PulseLoopbackSource() {
  if (stream_ != nullptr) {
    if (PA_STREAM_IS_GOOD(pulse_->pa_stream_get_state(stream_))) pulse_->pa_stream_disconnect(stream_);
    pulse_->pa_stream_unref(stream_);
  }
  if (context_ != nullptr) {
    pulse_->pa_context_disconnect(context_);
    pulse_->pa_context_unref(context_);
  }
  if (mainloop_ != nullptr) pulse_->pa_mainloop_free(mainloop_);
}

Error PulseLoopbackSource::context_error(const char* what) const {
  return Error{std::string(what) + ": " + pulse_->pa_strerror(pulse_->pa_context_errno(context_))};
}

Status PulseLoopbackSource::open() {
  auto connected = connect_context();
  if (!connected) return connected;
  return connect_stream();
}

Status PulseLoopbackSource::connect_context() {
  const Result<const PulseLibrary*> library = pulse_library();
  if (!library) return Error{library.error()};
  pulse_ = library.value();
  mainloop_ = pulse_->pa_mainloop_new();
  if (mainloop_ == nullptr) return Error{"Cannot create the PulseAudio main loop"};
  context_ = pulse_->pa_context_new(pulse_->pa_mainloop_get_api(mainloop_), "Quillo");
  if (context_ == nullptr) return Error{"Cannot create the PulseAudio context"};
  // A capture must not start a sound server of its own.
  if (pulse_->pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
    return context_error("Cannot connect to PulseAudio");
  }
  const bool settled = pump_until(*pulse_, mainloop_, [&] {
    const pa_context_state_t state = pulse_->pa_context_get_state(context_);
    return !PA_CONTEXT_IS_GOOD(state) || state == PA_CONTEXT_READY;
  });
  if (!settled) return Error{"PulseAudio did not answer"};
  if (pulse_->pa_context_get_state(context_) != PA_CONTEXT_READY) return context_error("Cannot connect to PulseAudio");
  return Done{};
}

Status PulseLoopbackSource::connect_stream() {
  SinkQuery sink;
  pa_operation* operation =
      pulse_->pa_context_get_sink_info_by_name(context_, "@DEFAULT_SINK@", on_sink_info, &sink);
  if (operation == nullptr) return context_error("Cannot query the default sink");
  const bool answered = pump_until(*pulse_, mainloop_, [&] { return sink.done; });
  pulse_->pa_operation_unref(operation);
  if (!answered || !sink.found) return Error{"No default PulseAudio sink"};

  // The sink's rate and channels unchanged; samples as float32 unless the sink itself is s16.
  const bool s16 = is_s16(sink.spec.format);
  pa_sample_spec spec{s16 ? PA_SAMPLE_S16LE : PA_SAMPLE_FLOAT32LE, sink.spec.rate, sink.spec.channels};
  stream_ = pulse_->pa_stream_new(context_, "System audio capture", &spec, &sink.map);
  if (stream_ == nullptr) return context_error("Cannot create the PulseAudio record stream");

  // The default buffering holds about two seconds that would be lost on stop; ask for short blocks.
  pa_buffer_attr attr{};
  attr.maxlength = static_cast<std::uint32_t>(pulse_->pa_usec_to_bytes(kBufferUsec, &spec));
  attr.fragsize = static_cast<std::uint32_t>(pulse_->pa_usec_to_bytes(kFragmentUsec, &spec));
  attr.tlength = attr.prebuf = attr.minreq = static_cast<std::uint32_t>(-1);
  // The default sink's own monitor, named by the same answer that gave the format.
  if (pulse_->pa_stream_connect_record(stream_, sink.monitor.c_str(), &attr, PA_STREAM_ADJUST_LATENCY) < 0) {
    return context_error("Cannot record the default sink's monitor");
  }
  const bool settled =
      pump_until(*pulse_, mainloop_, [&] { return pulse_->pa_stream_get_state(stream_) != PA_STREAM_CREATING; });
  if (!settled || pulse_->pa_stream_get_state(stream_) != PA_STREAM_READY) {
    return context_error("Cannot record the default sink's monitor");
  }

  format_ = capture::make_mix_format(s16 ? capture::kFormatPcm : capture::kFormatIeeeFloat, spec.channels, spec.rate,
                                     s16 ? 16 : 32);
  return Done{};
}

Result<std::optional<Packet>> PulseLoopbackSource::next_packet() {
  // Take in whatever the server has sent since the last call, without waiting.
  int dispatched = 0;
  while ((dispatched = pulse_->pa_mainloop_iterate(mainloop_, 0, nullptr)) > 0) {
  }
  if (dispatched < 0 || pulse_->pa_stream_get_state(stream_) != PA_STREAM_READY) {
    return context_error("PulseAudio record stream ended");
  }

  const void* data = nullptr;
  std::size_t bytes = 0;
  if (pulse_->pa_stream_peek(stream_, &data, &bytes) < 0) {
    return context_error("Cannot read the record stream");
  }
  if (bytes == 0) return std::optional<Packet>{};

  const auto* first = static_cast<const std::byte*>(data);
  const auto frames = static_cast<std::uint32_t>(bytes / capture::frame_bytes(format_));
  // A hole in the stream (no data) and a run of zeros both mean nothing was played.
  const bool silent = first == nullptr || std::all_of(first, first + bytes, [](std::byte b) { return b == std::byte{0}; });
  return std::optional<Packet>{Packet{first, frames, silent}};
}

Status PulseLoopbackSource::release_packet(const Packet&) {
  if (pulse_->pa_stream_drop(stream_) < 0) return context_error("Cannot release a record fragment");
  return Done{};
}

Status PulseLoopbackSource::stop() {
  if (stream_ == nullptr) return Done{};
  if (pulse_->pa_stream_disconnect(stream_) < 0) return context_error("Cannot stop the record stream");
  return Done{};
}

}  // namespace quillo::linux_shell
