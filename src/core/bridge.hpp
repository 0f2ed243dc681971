// The command bridge: the page posts {key, command, args}; the bridge checks the call, decodes
// the arguments, runs the command where it belongs and answers {"ok": value} or {"error": text}.
#pragma once

#include "core/result.hpp"
#include "core/workers.hpp"

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quillo {

enum class RunsOn { MainThread, Worker };

struct Command {
  std::string name;
  RunsOn runs_on = RunsOn::MainThread;
  std::vector<std::string> string_arguments;  // required, checked before the command runs
  std::function<Result<nlohmann::json>(const nlohmann::json& args)> run;
};

using PostToMain = std::function<void(std::function<void()>)>;
using Reply = std::function<void(std::string answer_json)>;

class Bridge {
 public:
  // `key` is the per-start secret that only the script injected into the private origin knows.
  Bridge(std::string key, Workers& workers, PostToMain post_to_main);

  void add(Command command);

  // Main thread. `reply` runs exactly once, on the main thread.
  void dispatch(std::string_view message, Reply reply) const;

  const std::string& key() const { return key_; }

 private:
  const Command* find(std::string_view name) const;

  std::string key_;
  Workers& workers_;
  PostToMain post_to_main_;
  std::vector<Command> commands_;
};

// A fresh random key for one start of the host.
std::string make_bridge_key();

}  // namespace quillo
