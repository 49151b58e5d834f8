// The real viewer binary without a display: the usage text and its status
// come before any window is asked for, and a file to show with no screen to
// show it on ends with status 1 and one line saying why.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Result {
  int status = -1;
  std::string out, err;
};

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs the viewer with `args` (already quoted for the shell) and no display
// of any kind, with a time limit so that a viewer waiting for keys fails
// the test instead of hanging it.
Result run_viewer(const std::string& args) {
  const fs::path dir = fs::temp_directory_path() /
                       ("quarmel-cli-" + std::to_string(::getpid()) + "-" +
                        std::to_string(reinterpret_cast<std::uintptr_t>(&args)));
  fs::create_directories(dir);
  const fs::path out = dir / "out", err = dir / "err";
  const std::string cmd = "cd '" + dir.string() +
                          "' && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "
                          "timeout 20 '" QUARMEL_BINARY_DIR "/apps/quarmel' " +
                          args + " >'" + out.string() + "' 2>'" + err.string() + "' </dev/null";
  const int raw = std::system(cmd.c_str());
  Result r;
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = slurp(out);
  r.err = slurp(err);
  fs::remove_all(dir);
  return r;
}

TEST(QuarmelCli, TwoArgumentsPrintTheSevenUsageLinesAndExitOne) {
  const Result r = run_viewer("a b");
  EXPECT_EQ(r.status, 1);
  // Standard output is no terminal here, so it takes UTF-8: the twelve upper
  // half blocks of code page 437 show as U+2580.
  EXPECT_EQ(r.out,
            "\n"
            "Quarmel 2.00\n"
            "\u2580\u2580\u2580\u2580\u2580\u2580\u2580\u2580\u2580\u2580\u2580\u2580\n"
            "Quarmel [lecteur][chemin][fichier]\n"
            "\n"
            "ex: quarmel a:\\pages\\*.vdt\n"
            "    quarmel *.vtx\n");
  EXPECT_EQ(r.err, "");
}

TEST(QuarmelCli, AFileWithoutADisplayExitsOneWithOneLineOnStandardError) {
  const Result r = run_viewer("somefile");
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(r.out, "");
  ASSERT_FALSE(r.err.empty());
  EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
  EXPECT_EQ(r.err.rfind("quarmel: ", 0), 0u) << r.err;
}

// The options come off before the argument rules apply: two arguments after
// them still give the usage text, `--` lets a path start with -, and a bad
// option ends with status 2 before any window is asked for.
TEST(QuarmelCli, OptionsComeBeforeTheArgumentRules) {
  const struct {
    const char* args;
    int status;
    const char* out_starts;
    const char* err_starts;
  } cases[] = {
      {"--help", 0, "usage: quarmel [options]", ""},
      {"--version", 0, "quarmel ", ""},
      {"--speed 1200 a b", 1, "\nQuarmel 2.00\n", ""},
      {"--speed 12", 2, "", "quarmel: --speed takes 'max', 0, or bits a second"},
      {"--speed", 2, "", "quarmel: --speed needs a value"},
      {"--fast x.vdt", 2, "", "quarmel: unknown option '--fast'"},
      {"--speed 9600 -- -x.vdt", 1, "", "quarmel: "},  // a path: no display to show it on
  };
  for (const auto& c : cases) {
    const Result r = run_viewer(c.args);
    EXPECT_EQ(r.status, c.status) << c.args << ": " << r.err;
    EXPECT_EQ(r.out.rfind(c.out_starts, 0), 0u) << c.args << ": " << r.out;
    EXPECT_EQ(r.err.rfind(c.err_starts, 0), 0u) << c.args << ": " << r.err;
    if (c.status == 2) {
      EXPECT_NE(r.err.find("Try 'quarmel --help'"), std::string::npos);
    }
  }
}

}  // namespace
