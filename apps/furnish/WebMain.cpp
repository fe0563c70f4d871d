// The web build's entry: the page's address stands in for the command line
// (?trace writes the automation trace to /trace.jsonl, ?verbose logs debug
// lines), the content is the one packed with the page, and the frames are the
// browser's.

#include "apps/furnish/CommandLine.h"
#include "apps/furnish/WebRun.h"

#include <emscripten/emscripten.h>

// clang-format off
EM_JS(int, furnish_page_has_option, (const char* name), {
    return new URLSearchParams(window.location.search).has(UTF8ToString(name)) ? 1 : 0;
});
// clang-format on

int main() {
    furnish::CommandLineOptions options;
    options.contentDirectory = furnish::WEB_CONTENT_DIR;
    options.verbose = furnish_page_has_option("verbose") != 0;
    if (furnish_page_has_option("trace")) {
        options.traceFile = furnish::WEB_TRACE_FILE;
    }
    return furnish::StartWebRun(options);
}
