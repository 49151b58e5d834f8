#pragma once
// One exporting worker: a whole viewer system of its own, headless, with a
// keyboard that never has a key, on which pages are played and taken as
// pictures or page models. Each page starts from the state in which the
// viewer plays the first page chosen in its chooser, unless the files are
// to be played one after another on the same system.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "exporter/animation.h"
#include "exporter/options.h"
#include "page/page.h"
#include "platform/graphics.h"
#include "platform/host_runtime.h"
#include "platform/keyboard.h"
#include "platform/png.h"
#include "render/matrice.h"
#include "shell/system.h"

namespace quarmel::exporter {

class PageExporter {
 public:
  explicit PageExporter(const Settings& settings);
  PageExporter(const PageExporter&) = delete;
  PageExporter& operator=(const PageExporter&) = delete;

  // Plays the page file `path`. False, with the reason, when it cannot be
  // opened as a regular file (the system is then as it was), or when a
  // read fails before its end. `listed_regular`: a directory's listing
  // just showed it as a regular file of its own, so it needs no look first.
  bool play_file(const std::string& path, std::string& error, bool listed_regular = false);
  // Plays a page held in memory, as if read from a file (benchmarks, tests).
  void play_bytes(const std::string& bytes);

  // What was played, in the output format, into `out`: the PNG or the JSON
  // text. False, with the reason, when the encoder failed.
  bool encode(std::vector<std::uint8_t>& out, std::string& error);
  // The part of the screen the pictures show.
  platform::PngRect area() const;

  System& system() { return *sys_; }

  // Rows top..bottom of an area, all of `colour` when it is not -1.
  struct RowRun {
    int top, bottom, colour;
    bool operator==(const RowRun&) const = default;
  };
  // The rows of `r` in runs, as the reset puts them back: each row of one
  // colour joins the run of the rows above it of that colour; every other
  // row is a run of its own.
  static std::vector<RowRun> row_runs(const platform::Framebuffer& fb, const platform::PngRect& r);
  // A buffer for the encoded output, kept from page to page.
  std::vector<std::uint8_t>& buffer() { return buffer_; }

 private:
  // Brings the system back to where a page starts from.
  void reset();

  void show_directory(const std::string& absolute_path);
  void show_path(const std::string& nom);
  // True, with the reason, when `stream` found its file over the size limit.
  bool too_big(const platform::Stream& stream, std::string& error) const;
  // Plays `bytes` as frames of an animated GIF, made into gif_.
  void animate(const std::string& bytes);

  Settings settings_;
  platform::Keyboard keyboard_;
  platform::HostRuntime runtime_;
  std::unique_ptr<System> sys_;
  // The screen and graphics state right after the frame was drawn, and the
  // character generator at its start, that each page starts from again.
  std::unique_ptr<platform::Graphics> pristine_graphics_;
  render::Matrice pristine_matrice_;
  page::Page fresh_page_;  // every cell at its reset value, the registers as varinit sets them
  std::vector<RowRun> pristine_rows_;  // the page area of the pristine screen
  bool played_ = false;  // something was played since the last reset
  std::vector<std::uint8_t> buffer_;
  std::vector<std::uint8_t> gif_;  // the animation of the page played last
  std::string gif_error_;          // why it could not be made, if so
  platform::PngEncoder png_;
  std::filesystem::path working_dir_;  // relative page paths start from it
};

}  // namespace quarmel::exporter
