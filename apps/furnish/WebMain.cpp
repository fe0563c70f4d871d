// The web build's entry: the page's address stands in for the command line
// (?trace writes the automation trace to /trace.jsonl, ?verbose logs debug
// lines), the content is the one packed with the page, and the frames are the
// browser's. A page that sets window.furnishSettings to a settings file's text
// before the script starts runs on it instead of the packed one, as --settings
// does natively (tests point the services at their own hosts this way).

#include "apps/furnish/CommandLine.h"
#include "apps/furnish/WebRun.h"

#include <emscripten/emscripten.h>

#include <cstdlib>
#include <fstream>

// clang-format off
EM_JS(int, furnish_page_has_option, (const char* name), {
    return new URLSearchParams(window.location.search).has(UTF8ToString(name)) ? 1 : 0;
});

// The page's settings text as malloc'd UTF-8, or null when it gives none.
EM_JS(char*, furnish_page_settings, (), {
    const text = window.furnishSettings;
    return typeof text === "string" ? allocateUTF8(text) : 0;
});
// clang-format on

namespace {
constexpr const char* PAGE_SETTINGS_FILE = "/page-settings.json";
} // namespace

int main() {
    furnish::CommandLineOptions options;
    options.contentDirectory = furnish::WEB_CONTENT_DIR;
    options.verbose = furnish_page_has_option("verbose") != 0;
    if (furnish_page_has_option("trace")) {
        options.traceFile = furnish::WEB_TRACE_FILE;
    }
    if (char* settings = furnish_page_settings()) {
        std::ofstream(PAGE_SETTINGS_FILE) << settings;
        std::free(settings);
        options.settingsFile = PAGE_SETTINGS_FILE;
    }
    return furnish::StartWebRun(options);
}
