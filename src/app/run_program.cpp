#include "app/run_program.h"

#include "app/command_line.h"
#include "app/outputs.h"
#include "app/readout.h"
#include "core/program.h"
#include "core/startup.h"
#include "platform/backend.h"
#include "platform/exit_status.h"
#include "platform/headless/headless_platform.h"
#include "platform/os/process.h"
#include "platform/os/signals.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>

namespace tidepool {

namespace {

/// The short pause before the end-of-run prompt empties the keyboard buffer.
constexpr std::int64_t prompt_pause_ns = 250'000'000;

/// A setting is yes when it begins with Y or T, no when it begins with N or F.
std::optional<bool> yesOrNo(const std::optional<std::string>& value) {
    if (!value || value->empty()) {
        return std::nullopt;
    }
    switch (std::toupper(static_cast<unsigned char>((*value)[0]))) {
    case 'Y':
    case 'T':
        return true;
    case 'N':
    case 'F':
        return false;
    default:
        return std::nullopt;
    }
}

/// What the run-time library makes of the environment before the program starts.
/// Returns false when the 640 x 480 mode is ruled out by a setting.
bool readRunTimeSettings(const Rules& rules, Platform& platform, const Environment& environment) {
    if (rules.variant == Variant::tidepool) {
        // Emulating the coprocessor gives the same results here; the value is echoed.
        if (const auto no87 = environment("NO87")) {
            const std::size_t first = no87->find_first_not_of(' ');
            if (first != std::string::npos) {
                platform.writeMessage(no87->substr(first) + "\n");
            }
        }
        return true;
    }
    // "87" chooses the coprocessor or its emulation, which give the same results here;
    // "CGASNOWCHK", "HERC" and "101KEY" concern hardware this machine does not have. Only
    // "VGA" set to no changes what happens: the 640 x 480 mode is then not there.
    return yesOrNo(environment("VGA")).value_or(true);
}

void endOfRun(Platform& platform) {
    if (platform.consoleInteractive()) {
        platform.writeMessage("\n");
        platform.writeMessage(endOfRunPrompt);
        platform.pause(prompt_pause_ns);
        platform.flushKeys();
        platform.waitForKey();
        platform.writeMessage("\n");
    }
    platform.restoreTextMode();
}

int reportGraphicsModeError(const Rules& rules, Platform& platform) {
    try {
        if (rules.variant == Variant::tidepool) {
            platform.writeMessage(graphicsModeErrorReport(rules));
            endOfRun(platform);
        } else {
            platform.restoreTextMode();
            platform.writeMessage(graphicsModeErrorReport(rules));
        }
    } catch (const BreakRequest&) {
        // A break while the report waits for its key ends the run as well.
        platform.restoreTextMode();
    } catch (const ProgramEnd& end) {
        platform.restoreTextMode();
        if (end.exit_status != exit_status::ok) {
            return end.exit_status;
        }
    }
    return exit_status::no_graphics_mode;
}

/// Writes a text that is the whole of a run's output on standard output.
int printed(const std::string& text, const std::string& name, std::string_view what) {
    std::cout << text << std::flush;
    if (!std::cout) {
        std::cerr << name << ": cannot write " << what << ": " << std::strerror(errno) << '\n';
        return exit_status::failed;
    }
    return exit_status::ok;
}

} // namespace

int runProgram(const Rules& rules, Platform& platform, const Environment& environment,
               const ProgramStarts& starts) {
    const bool graphics_allowed = readRunTimeSettings(rules, platform, environment);
    if (const auto failure = checkStartup(rules, platform.machine())) {
        platform.writeMessage(failure->message);
        return exit_status::startup_check_failed;
    }
    Program program(platform, rules);
    if (starts) {
        starts(program);
    }
    try {
        try {
            if (!graphics_allowed || !program.run()) {
                return reportGraphicsModeError(rules, platform);
            }
        } catch (const BreakRequest&) {
            program.tonePlayer().stop();
            platform.flushKeys();
            platform.writeMessage(breakMessage);
            endOfRun(platform);
        }
    } catch (const ProgramEnd& end) {
        program.tonePlayer().stop();
        platform.restoreTextMode();
        return end.exit_status;
    }
    return exit_status::ok;
}

int programMain(Variant variant, int argc, char** argv, const RunHooks& hooks) {
    const Rules rules = rulesFor(variant);
    const std::string name(rules.name);
    const std::vector<std::string> arguments = os::programArguments(argc, argv);
    const std::vector<std::string_view> args(arguments.begin(), arguments.end());
    const CommandLine command_line = parseCommandLine(args);
    if (std::holds_alternative<ShowHelp>(command_line)) {
        return printed(usageText(name, rules.break_handling), name, "the help");
    }
    if (std::holds_alternative<ShowVersion>(command_line)) {
        return printed(versionText(name), name, "the version");
    }
    if (const auto* error = std::get_if<CommandLineError>(&command_line)) {
        std::cerr << name << ": " << error->message << '\n';
        return exit_status::refused;
    }
    const auto& options = std::get<RunOptions>(command_line);
    std::optional<std::string> problem;
    {
        // The check makes and drops a probe file for each output: a signal meanwhile takes
        // the probe with it.
        const os::EndsRemovingHeldNames cleaning;
        problem = outputsProblem(options);
    }
    if (!problem && hooks.refuse) {
        problem = hooks.refuse(options);
    }
    if (problem) {
        std::cerr << name << ": " << *problem << '\n';
        return exit_status::refused;
    }
    std::unique_ptr<PlatformBase> platform;
    if (options.headless) {
        auto headless = std::make_unique<HeadlessPlatform>(options, rules.break_handling,
                                                           HeadlessPlatform::Signals::watched);
        headless->setWatch(hooks.watch);
        platform = std::move(headless);
    } else {
        std::string why;
        platform = makeWindowPlatform(name, options, rules.break_handling, why);
        if (!platform) {
            std::cerr << name << ": " << why << "; try --headless\n";
            return exit_status::failed;
        }
    }
    const Environment environment = [](std::string_view variable) -> std::optional<std::string> {
        const char* value = std::getenv(std::string(variable).c_str());
        return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
    };
    int status = exit_status::ok;
    // An output that fails while the run goes on says so at once; the run goes on.
    platform->tellFailuresTo([&](const std::string& line) {
        platform->endOpenLine();
        std::cerr << name << ": " << line << '\n';
    });
    try {
        addOutputs(*platform, options, name);
        status = runProgram(rules, *platform, environment,
                            [&](const Program& program) { followReadout(*platform, program); });
    } catch (const std::exception& failure) {
        platform->endOpenLine();
        std::cerr << name << ": " << failure.what() << '\n';
        status = exit_status::failed;
    }
    platform->setReadout({}); // the program is gone
    const std::vector<std::string> failures = platform->finish();
    if (!failures.empty()) {
        platform->endOpenLine();
    }
    for (const std::string& failure : failures) {
        std::cerr << name << ": " << failure << '\n';
    }
    if ((!failures.empty() || platform->failuresTold() > 0) && status == exit_status::ok) {
        status = exit_status::failed;
    }
    if (hooks.finished) {
        hooks.finished(*platform);
    }
    return status;
}

} // namespace tidepool
