// A loopback source that plays a script: the packets it hands out and where it fails. The test
// keeps a handle to the shared Script to watch what the capture thread did with the source.
#pragma once

#include "core/capture/loopback_source.hpp"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace quillo::capture::testing {

struct ScriptedPacket {
  std::vector<std::byte> bytes;
  bool silent = false;
};

struct Script {
  MixFormat format = make_mix_format(kFormatIeeeFloat, 2, 48000, 32);
  bool fail_open = false;
  std::deque<ScriptedPacket> packets;         // handed out in order; afterwards nothing plays
  std::optional<std::size_t> break_after;     // next_packet() fails once this many were handed out
  std::optional<std::size_t> fail_release_at; // release_packet() of this packet (0-based) fails
  bool hold_stop = false;                     // stop() waits until this is cleared

  // What happened, in the capture thread.
  std::size_t handed_out = 0;
  std::size_t released = 0;
  bool opened = false;
  bool stopped = false;
  bool destroyed = false;

  std::mutex mutex;
  std::condition_variable changed;

  // Waits until `done` holds (checked under the lock); false on timeout.
  template <typename Predicate>
  bool wait_until(Predicate done, std::chrono::seconds timeout = std::chrono::seconds(5)) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, timeout, [&] { return done(*this); });
  }
};

class ScriptedLoopbackSource final : public LoopbackSource {
 public:
  explicit ScriptedLoopbackSource(std::shared_ptr<Script> script) : script_(std::move(script)) {}

  ~ScriptedLoopbackSource() override {
    update([](Script& s) { s.destroyed = true; });
  }

  Status open() override {
    std::lock_guard lock(script_->mutex);
    if (script_->fail_open) return Error{"no output device"};
    script_->opened = true;
    return Done{};
  }

  const MixFormat& mix_format() const override { return script_->format; }

  Result<std::optional<Packet>> next_packet() override {
    std::lock_guard lock(script_->mutex);
    if (script_->break_after && script_->handed_out == *script_->break_after) return Error{"device removed"};
    if (script_->packets.empty()) return std::optional<Packet>{};
    current_ = std::move(script_->packets.front());
    script_->packets.pop_front();
    ++script_->handed_out;
    const auto frames = static_cast<std::uint32_t>(current_.bytes.size() / frame_bytes(script_->format));
    return std::optional<Packet>{Packet{current_.bytes.data(), frames, current_.silent}};
  }

  Status release_packet(const Packet&) override {
    bool failed = false;
    update([&](Script& s) {
      failed = s.fail_release_at == s.released;
      if (!failed) ++s.released;
    });
    return failed ? Status{Error{"release failed"}} : Status{Done{}};
  }

  Status stop() override {
    {
      std::unique_lock lock(script_->mutex);
      script_->changed.wait(lock, [this] { return !script_->hold_stop; });
    }
    update([](Script& s) { s.stopped = true; });
    return Done{};
  }

 private:
  template <typename Change>
  void update(Change change) {
    {
      std::lock_guard lock(script_->mutex);
      change(*script_);
    }
    script_->changed.notify_all();
  }

  std::shared_ptr<Script> script_;
  ScriptedPacket current_;
};

}  // namespace quillo::capture::testing
