#include "platform/linux/web_sandbox.hpp"

#include "core/result.hpp"
#include "platform/linux/gtk_util.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>

namespace quillo::linux_shell {

namespace {

struct Finished {
  bool succeeded;
  std::string errors;  // what it wrote to its standard error
};

// posix_spawn starts the child without copying this process's page tables, as fork would: the
// probe runs while GTK starts, and a copy would make every page the main thread writes fault.
Result<Finished> run_quietly(const char* program, const char* const* argv) {
  int pipe_ends[2];
  if (pipe2(pipe_ends, O_CLOEXEC) != 0) return Error{std::strerror(errno)};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDERR_FILENO);
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, program, &actions, nullptr, const_cast<char* const*>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipe_ends[1]);
  if (spawned != 0) {
    close(pipe_ends[0]);
    return Error{std::string("cannot run ") + program + ": " + std::strerror(spawned)};
  }
  Finished finished{false, {}};
  char buffer[512];
  for (ssize_t got; (got = read(pipe_ends[0], buffer, sizeof buffer)) != 0;) {
    if (got > 0) {
      finished.errors.append(buffer, static_cast<std::size_t>(got));
    } else if (errno != EINTR) {
      break;
    }
  }
  close(pipe_ends[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return Error{std::strerror(errno)};
  }
  finished.succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return finished;
}

}  // namespace

// WebKit finds out only by losing the web process, so bubblewrap is tried first with the
// namespaces WebKit asks for.
std::string why_no_sandbox() {
  GCharPtr bwrap(g_find_program_in_path("bwrap"));
  if (!bwrap) return "bwrap is not installed";
  if (GCharPtr proxy(g_find_program_in_path("xdg-dbus-proxy")); !proxy) return "xdg-dbus-proxy is not installed";
  const char* const probe[] = {"bwrap", "--ro-bind", "/", "/", "--unshare-all", "--die-with-parent", "true", nullptr};
  const Result<Finished> ran = run_quietly(bwrap.get(), probe);
  if (!ran) return ran.error();
  if (ran.value().succeeded) return {};
  std::string why = ran.value().errors;
  while (!why.empty() && why.back() == '\n') why.pop_back();
  return why.empty() ? "bwrap cannot create namespaces" : why;
}

void enable_web_sandbox(WebKitWebContext* web_context, const std::string& why_not) {
  if (!why_not.empty()) {
    std::cerr << "Quillo: the page runs without the web process sandbox: " << why_not << '\n';
    return;
  }
  webkit_web_context_set_sandbox_enabled(web_context, TRUE);
}

}  // namespace quillo::linux_shell
