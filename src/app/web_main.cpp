// The page's entry: the first argument names the program ("tidepool" or "tidepool2"), the
// rest are its command line. A run on virtual time (--headless) lets the page run as it
// goes and ends by handing the page its last screen.

#include "app/run_program.h"
#include "platform/headless/headless_platform.h"
#include "platform/web/page_bridge.h"
#include "platform/web/virtual_time_run.h"
#include "platform/web/web_platform.h"

#include <string_view>

int main(int argc, char** argv) {
    using namespace tidepool;
    const bool second = argc > 1 && std::string_view(argv[1]) == "tidepool2";
    if (argc > 1) {
        argv[1] = argv[0]; // the program's own command line follows its name
        --argc;
        ++argv;
    }
    RunHooks hooks;
    hooks.refuse = web::pageRunProblem;
    hooks.watch = [run = web::VirtualTimeRun{}](const HeadlessPlatform& platform) mutable {
        return run.look(platform.virtualTime(), platform.framesDone());
    };
    hooks.finished = [](const PlatformBase& platform) {
        if (dynamic_cast<const HeadlessPlatform*>(&platform)) {
            web::showOnPage(platform.screen());
        }
    };
    const int status =
        programMain(second ? Variant::tidepool2 : Variant::tidepool, argc, argv, hooks);
    web::page::setState("ended", status);
    return status;
}
