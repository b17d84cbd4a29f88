#pragma once
// Runs the game as a child process: its output, its exit, and a kill at a
// chosen moment.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace decant::e2e {

struct ChildResult {
  bool exited = false;  // ended by itself (else killed by a signal)
  int code = -1;        // exit code when exited, else the signal
  std::string out;
  std::string err;
};

class Child {
 public:
  explicit Child(const std::vector<std::string>& argv) {
    int outPipe[2];
    int errPipe[2];
    if (pipe(outPipe) != 0 || pipe(errPipe) != 0) throw std::runtime_error("pipe failed");
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
      dup2(outPipe[1], 1);
      dup2(errPipe[1], 2);
      close(outPipe[0]);
      close(errPipe[0]);
      close(outPipe[1]);
      close(errPipe[1]);
      setenv("SDL_VIDEODRIVER", "dummy", 1);
      setenv("SDL_AUDIODRIVER", "dummy", 1);
      unsetenv("DISPLAY");
      std::vector<char*> args;
      for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      execv(args[0], args.data());
      _exit(127);
    }
    close(outPipe[1]);
    close(errPipe[1]);
    out_ = outPipe[0];
    err_ = errPipe[0];
    fcntl(out_, F_SETFL, O_NONBLOCK);
    fcntl(err_, F_SETFL, O_NONBLOCK);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child() {
    if (pid_ > 0 && !reaped_) {
      kill(pid_, SIGKILL);
      Wait();
    }
    if (out_ >= 0) close(out_);
    if (err_ >= 0) close(err_);
  }

  /// Reads what the child printed for up to `budget`; stops early when it ends
  /// or when `stop(outputSoFar)` says so.
  void Read(std::chrono::milliseconds budget, const std::function<bool(const std::string&)>& stop = {}) {
    const auto until = std::chrono::steady_clock::now() + budget;
    while (out_ >= 0 || err_ >= 0) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
      if (left.count() <= 0) return;
      pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
      if (poll(fds, 2, static_cast<int>(left.count())) <= 0) continue;
      Drain(out_, result_.out);
      Drain(err_, result_.err);
      if (stop && stop(result_.out)) return;
    }
  }

  /// Kills the child at once (nothing of it runs after this returns).
  void Kill() {
    kill(pid_, SIGKILL);
    Wait();
  }

  /// Sends `sig` (the child carries on as that signal has it).
  void Signal(int sig) { kill(pid_, sig); }

  /// Reads everything and waits for the end.
  ChildResult Finish(std::chrono::milliseconds budget = std::chrono::minutes(10)) {
    Read(budget);
    if (!reaped_) {
      if (out_ >= 0 || err_ >= 0) kill(pid_, SIGKILL);  // still talking: out of time
      Wait();
    }
    return result_;
  }

  const ChildResult& result() const { return result_; }

 private:
  static void Drain(int& fd, std::string& into) {
    if (fd < 0) return;
    char buf[4096];
    for (;;) {
      const ssize_t n = read(fd, buf, sizeof buf);
      if (n > 0) {
        into.append(buf, static_cast<std::size_t>(n));
      } else if (n == 0) {
        close(fd);
        fd = -1;
        return;
      } else {
        return;
      }
    }
  }

  void Wait() {
    int status = 0;
    waitpid(pid_, &status, 0);
    reaped_ = true;
    Drain(out_, result_.out);
    Drain(err_, result_.err);
    result_.exited = WIFEXITED(status);
    result_.code = result_.exited ? WEXITSTATUS(status) : WTERMSIG(status);
  }

  pid_t pid_ = -1;
  int out_ = -1;
  int err_ = -1;
  bool reaped_ = false;
  ChildResult result_;
};

inline ChildResult RunChild(const std::vector<std::string>& argv,
                            std::chrono::milliseconds budget = std::chrono::minutes(10)) {
  Child child(argv);
  return child.Finish(budget);
}

}  // namespace decant::e2e
