/*
 * Runs the tidepool variant without hooks and returns its exit status.
 */
#include "app/run_program.h"

int main(int argc, char** argv) {
    return tidepool::programMain(tidepool::Variant::tidepool, argc, argv);
}
