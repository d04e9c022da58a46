#include "core/startup.h"

namespace tidepool {

namespace {

// The first program's run-time library needs this much free memory for its own set-up.
constexpr std::int32_t first_program_memory_bytes = 64 * 1024;
// The second program needs about 99 KB of free conventional memory, its prefix included.
constexpr std::int32_t second_program_memory_bytes = 99 * 1024;

// Where the failing statement lies: the mode switch is the first statement of the program.
constexpr std::string_view failing_address = "0000:0001";
constexpr std::string_view failing_program_counter = "1";

} // namespace

std::optional<StartupFailure> checkStartup(const Rules& rules, const MachineDescription& machine) {
    if (rules.variant == Variant::tidepool) {
        if (machine.dos_major < 2) {
            return StartupFailure{};
        }
        if (machine.dos_major == 2 && machine.dos_minor < 10) {
            return StartupFailure{"Requires DOS 2.10 or later\n"};
        }
        if (machine.free_memory_bytes < first_program_memory_bytes) {
            return StartupFailure{"Out of memory\n"};
        }
        return std::nullopt;
    }
    if (machine.dos_major < 2) {
        return StartupFailure{"No DOS 2.0+"};
    }
    if (machine.free_memory_bytes < second_program_memory_bytes) {
        return StartupFailure{"Program too big"};
    }
    if (machine.processor < Processor::i80386) {
        return StartupFailure{"No 80386+"};
    }
    return std::nullopt;
}

std::string graphicsModeErrorReport(const Rules& rules) {
    std::string report;
    if (rules.variant == Variant::tidepool) {
        report += "\nIllegal function call";
        report += " in ";
        report += "line ";
        report += "No line number in ";
        report += "module ";
        report += rules.name;
        report += " at address ";
        report += failing_address;
        report += "\n";
        return report;
    }
    report += "\nError 5 at pgm-ctr: ";
    report += failing_program_counter;
    return report;
}

} // namespace tidepool
