#pragma once

// Runs the game in the browser: the page's canvas, the browser's frames
// (requestAnimationFrame) in real time, the finger or the mouse as pointer 0,
// the screen following the canvas, localStorage as the store and the content
// packed with the page at /content. The page learns of progress through
// Module hooks that web/shell.html defines: furnishShowError(text) when the
// game cannot start, furnishReady() once the first scene is loaded and on
// screen, the first frame the player can touch.

#include "apps/furnish/CommandLine.h"

namespace furnish {

// Where the page's packed content lives in the browser's file system.
inline constexpr const char* WEB_CONTENT_DIR = "/content";
// Where the trace goes when the page asks for one (?trace); tests read it through FS.
inline constexpr const char* WEB_TRACE_FILE = "/trace.jsonl";

// Sets the game up and hands the frame loop to the browser; returns at once (0), or the exit
// code when the game cannot start, after telling the page why.
int StartWebRun(const CommandLineOptions& options);

} // namespace furnish
